/*
 * Thin entry points that hand library commands to the shared store and sheet model, first
 * returning on empty or null input.
 */
#include "library/LibraryCommands.h"

#include "shell/SheetsModel.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"

#include <algorithm>

namespace LibraryCommands {

void addFolder()
{
    PersistenceController::shared().newFolderFromSelection({});
}

void duplicate(const QList<Snippet *> &snippets)
{
    if (snippets.isEmpty())
        return;
    PersistenceController::shared().duplicateSnippets(snippets);
}

void removeAllDuplicates()
{
    PersistenceController::shared().removeDuplicateSnippets(nullptr, std::nullopt);
}

void showSnippetSettings(Snippet *snippet)
{
    if (snippet)
        SheetsModel::shared().setSnippetBeingEdited(snippet);
}

void showFolderSettings(Category *folder)
{
    SheetsModel &sheets = SheetsModel::shared();
    // A null folder, or the one already open, leaves the sheet as it is; otherwise the new-folder
    // flag is cleared before the folder is set.
    if (!folder || sheets.categoryBeingEdited() == folder)
        return;
    sheets.setCategoryBeingEditedIsNew(false);
    sheets.setCategoryBeingEdited(folder);
}

QList<Snippet *> ordered(const QSet<Snippet *> &snippets)
{
    QList<Snippet *> list(snippets.begin(), snippets.end());
    // Sorted by creation date, oldest first, since a set's own order is arbitrary.
    std::sort(list.begin(), list.end(),
              [](Snippet *a, Snippet *b) { return a->creationDate() < b->creationDate(); });
    return list;
}

} // namespace LibraryCommands
