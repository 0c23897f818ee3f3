/*
 * Carries out snippet actions on the shared PersistenceController, NavigationModel and
 * SnippetListModel. Making a folder from a selection records, in a process-wide table keyed by the
 * new folder, each snippet's earlier folder and the sidebar selection. `discardNewFolder` takes
 * that entry to put the snippets back and restore the selection, and `forgetNewFolder` just drops
 * it. One of the two should follow each `newFolderFromSelection`, or the entry stays in the table.
 * `share` puts the snippets' files on the clipboard as a URL list and in the GNOME copied-files
 * form.
 */
#include "library/SnippetActions.h"

#include "platform/Log.h"
#include "shell/NavigationModel.h"
#include "shell/SnippetListModel.h"
#include "store/Category.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "widgets/SnippetTypeChange.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QMimeData>
#include <QUrl>

namespace {

// One snippet and the folder it was in. The folder is null for a snippet that was in no folder,
// and both are tested before use.
struct Origin {
    RecordPointer<Snippet> snippet;
    RecordPointer<Category> folder;
};

// Where the user was before a new folder was made from a selection: the
// folder each snippet was in, and the sidebar's and the list's selection.
struct NewFolderOrigins {
    QList<Origin> snippets;
    std::optional<CategorySelection> selection;
};

// A function-local static table, made on first use and keyed by the folder's address. An entry
// stays until `discardNewFolder` takes it or `forgetNewFolder` removes it.
QHash<const Category *, NewFolderOrigins> &newFolderOrigins()
{
    static QHash<const Category *, NewFolderOrigins> origins;
    return origins;
}

} // namespace

namespace SnippetActions {

Category *newFolderFromSelection(const QList<Snippet *> &snippets)
{
    // The selection is read before the store makes the folder, so it records where the user was
    // and not the new folder.
    NewFolderOrigins origins{{}, NavigationModel::shared().categorySelection()};
    for (Snippet *snippet : snippets)
        origins.snippets.append({snippet, snippet->category()});
    PersistenceController &store = PersistenceController::shared();
    Category *folder = store.newFolderFromSelection(snippets);
    // The sheet has opened by now; its Cancel comes later.
    newFolderOrigins().insert(folder, origins);
    // Counts are reset only after the move, so each former folder recounts without the moved
    // snippets. A folder shared by several snippets is reset once per snippet, and a null folder
    // is skipped.
    for (const Origin &origin : std::as_const(origins.snippets)) {
        if (origin.folder)
            store.resetNumberOfSnippets(origin.folder);
    }
    return folder;
}

void discardNewFolder(Category *folder)
{
    if (!folder)
        return;
    PersistenceController &store = PersistenceController::shared();
    // `take` also removes the entry. For a folder with no entry it yields an empty origin list and
    // no selection: nothing is put back, and the selection falls to All Snippets.
    const NewFolderOrigins origins = newFolderOrigins().take(folder);
    QSet<Snippet *> putBack;
    for (const Origin &origin : origins.snippets) {
        // Snippets that are gone, or that were moved out of the new folder since, are left where
        // they are.
        if (!origin.snippet || origin.snippet->category() != folder)
            continue;
        origin.snippet->setCategoryPrimitive(origin.folder);
        putBack.insert(origin.snippet);
        if (origin.folder)
            store.resetNumberOfSnippets(origin.folder);
    }
    // The new folder is recounted too, now that its snippets have left it.
    store.resetNumberOfSnippets(folder);
    NavigationModel &navigation = NavigationModel::shared();
    navigation.setCategoryBeingDeleted(folder);
    // Back where the user made the folder from, with the same snippets selected.
    const bool previousIsLive
        = origins.selection && (!origins.selection->isFolder() || origins.selection->folder != folder);
    // The recorded selection comes back unless none was recorded or it was this folder itself.
    // Made from folder A, the user returns to A; with no recorded selection, All Snippets is
    // selected.
    navigation.setCategorySelectionStored(previousIsLive ? origins.selection
                                                         : CategorySelection::ofType(CategoryType::AllSnippets));
    // Only the snippets actually put back are selected; an empty set clears the selection.
    navigation.setSelectedSnippets(putBack);
}

void forgetNewFolder(Category *folder)
{
    newFolderOrigins().remove(folder);
}

void moveToFolder(const QList<Snippet *> &snippets, Category *folder)
{
    PersistenceController::shared().moveSnippets(snippets, folder);
}

void moveToTrash(const QList<Snippet *> &snippets)
{
    PersistenceController::shared().moveToTrash(snippets);
}

void deletePermanently(const QList<Snippet *> &snippets)
{
    PersistenceController &store = PersistenceController::shared();
    NavigationModel &navigation = NavigationModel::shared();
    // The deleted snippets are taken out of the selection before the store deletes them.
    QSet<Snippet *> selected = navigation.selectedSnippets();
    for (Snippet *snippet : snippets)
        selected.remove(snippet);
    // No selection may point at a record that is gone.
    navigation.setSelectedSnippets(selected);
    store.deletePermanently(snippets);
    // The trash count is recounted after the deletion, then everything is saved.
    store.updateNumberOfSnippets(CategoryType::Trash);
    store.save();
}

void setType(const QList<Snippet *> &snippets, SnippetType type)
{
    // Converted as the settings sheet converts: a formatted snippet without its formatted text shows empty.
    for (Snippet *snippet : snippets)
        changeSnippetType(*snippet, type);
    // Only the first snippet decides the scrolling, and an empty list has none, so nothing more
    // happens.
    if (snippets.isEmpty())
        return;
    Snippet *first = snippets.constFirst();
    const SnippetSortOption sort = SettingsController::shared().snippetsSortOption();
    // Under these two sort orders a type change can move the snippet in the list, so the list is
    // told to scroll to it if it is selected.
    const bool resorts = sort == SnippetSortOption::modificationDate || sort == SnippetSortOption::type;
    if (resorts && NavigationModel::shared().selectedSnippets().contains(first))
        SnippetListModel::shared().setScrollToNextSelection(first);
}

void setCaseSensitivity(const QList<Snippet *> &snippets, CaseSensitivityType type)
{
    for (Snippet *snippet : snippets)
        snippet->setCaseSensitivityType(type);
}

void share(const QList<Snippet *> &snippets)
{
    QList<QUrl> files;
    QByteArray copiedFiles("copy");
    for (Snippet *snippet : snippets) {
        QString error;
        const std::optional<QString> file = snippet->titledFileURL(&error);
        // A snippet whose file cannot be had is logged and skipped, and the rest are still shared.
        if (!file) {
            Log::error("shrFl8", error);
            continue;
        }
        files << QUrl::fromLocalFile(*file);
        copiedFiles += '\n' + files.constLast().toEncoded();
    }
    // With no files at all, the clipboard is left untouched.
    if (files.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setUrls(files);
    // File managers of GNOME and its kin read the copied files from this type.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copiedFiles);
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(data);
}

} // namespace SnippetActions
