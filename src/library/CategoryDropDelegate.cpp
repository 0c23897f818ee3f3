/*
 * Handles one drop target's drag session. dropEntered decides whether the drop is wanted and
 * reports it through the targeted callback, dropUpdated answers with the action, and performDrop
 * either moves the snippets named by object URIs or schedules a file import. The decision is kept
 * in m_shouldImport between these calls, so dropEntered must run first. Moves and imports go
 * through the shared PersistenceController, which then refreshes the snippet counts of the folders
 * concerned.
 */
#include "library/CategoryDropDelegate.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "shell/NavigationModel.h"
#include "store/Category.h"
#include "store/DragTypes.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/StoreHooks.h"

#include <QMimeData>
#include <QTimer>

CategoryDropDelegate::CategoryDropDelegate(TargetedChanged isTargeted, Category *category, CategoryType categoryType)
    : m_isTargeted(std::move(isTargeted))
    , m_category(category)
    , m_categoryType(categoryType)
{
}

bool CategoryDropDelegate::holdsSnippets(const QMimeData &drop)
{
    return drop.hasFormat(DragTypes::snippet);
}

bool CategoryDropDelegate::holdsFiles(const QMimeData &drop)
{
    return drop.hasUrls();
}

bool CategoryDropDelegate::validateDrop() const
{
    // Every other category type takes nothing; a drop there is refused in performDrop even when
    // m_shouldImport is true.
    return m_categoryType == CategoryType::AllSnippets || m_categoryType == CategoryType::Folder
        || m_categoryType == CategoryType::Trash;
}

void CategoryDropDelegate::setTargeted(bool targeted)
{
    if (m_isTargeted)
        m_isTargeted(targeted);
}

void CategoryDropDelegate::dropEntered(const QMimeData &drop)
{
    if (holdsSnippets(drop)) {
        const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
        // Compared by category object. A selection that is not a folder never counts, so All
        // Snippets and the trash take snippets from any list.
        const bool ownFolder = selection && selection->isFolder() && m_category && selection->folder == m_category;
        m_shouldImport = !ownFolder;
    } else if (holdsFiles(drop)) {
        m_shouldImport = true;
    }
    // A drop with neither format leaves m_shouldImport as it was, but dropUpdated and performDrop
    // ignore such a drop anyway.
    setTargeted(m_shouldImport);
}

Qt::DropAction CategoryDropDelegate::dropUpdated(const QMimeData &drop) const
{
    if (!m_shouldImport)
        return Qt::IgnoreAction;
    if (holdsSnippets(drop))
        return Qt::MoveAction;
    if (holdsFiles(drop))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

void CategoryDropDelegate::dropExited()
{
    setTargeted(false);
}

bool CategoryDropDelegate::performDrop(const QMimeData &drop)
{
    // Cleared first, so the highlight goes away whether or not the drop is taken.
    setTargeted(false);
    if (!m_shouldImport || !validateDrop())
        return false;
    if (holdsSnippets(drop)) {
        // One URI a line; anything that names no snippet of this store is skipped.
        const QList<QByteArray> uris = drop.data(DragTypes::snippet).split('\n');
        for (const QByteArray &uri : uris) {
            if (!uri.trimmed().isEmpty())
                moveDroppedSnippet(QString::fromUtf8(uri.trimmed()));
        }
        return true;
    }
    if (holdsFiles(drop)) {
        QList<QUrl> files;
        for (const QUrl &url : drop.urls()) {
            // Remote URLs are logged by scheme only and left out.
            if (url.isLocalFile())
                files << url;
            else
                Log::error("Pgsgo6", url.scheme());
        }
        // The drop's data lives only as long as the drop; the list is a copy.
        QTimer::singleShot(0, &PersistenceController::shared(), [category = m_category, type = m_categoryType, files] {
            CategoryDropDelegate({}, category, type).importDroppedFiles(files);
        });
        return true;
    }
    return false;
}

void CategoryDropDelegate::importDroppedFiles(const QList<QUrl> &files)
{
    // A folder deleted while the drop was on its way takes nothing.
    if (m_categoryType == CategoryType::Folder && !m_category)
        return;
    auto *importer = ServiceRegistry::get<SnippetImportHandler>();
    if (!importer || files.isEmpty())
        return;
    PersistenceController &store = PersistenceController::shared();
    store.armAutosave();
    importer->importSnippets(
        m_category, files, false, store.context(),
        [category = RecordPointer<Category>(m_category), type = m_categoryType](const QList<Snippet *> &imported) {
            Category *folder = category.data();
            // A folder deleted while the import ran takes nothing.
            if (type == CategoryType::Folder && (!folder || folder->isDeleted()))
                return;
            PersistenceController &controller = PersistenceController::shared();
            for (Snippet *snippet : imported)
                controller.dropSnippet(snippet, folder, type);
            // Counts refresh once all snippets are placed. A target folder recounts itself; a null
            // folder, meaning a non-folder target, gets only the All Snippets total.
            if (folder)
                controller.resetNumberOfSnippets(folder);
            controller.updateNumberOfSnippets(CategoryType::AllSnippets);
        },
        {});
}

void CategoryDropDelegate::moveDroppedSnippet(const QString &uri)
{
    if (m_categoryType == CategoryType::Folder && !m_category)
        return;
    PersistenceController &store = PersistenceController::shared();
    auto *snippet = recordCast<Snippet>(store.context()->objectForURI(uri));
    if (!snippet)
        return;
    // Source folder and trash state are read before the move, which may change them, because the
    // source side's count is refreshed afterwards.
    Category *previous = snippet->category();
    const bool wasInTrash = snippet->isInTrash();
    // With a folder, no type is passed; without one, the type alone says where the snippet goes,
    // such as the trash or All Snippets.
    if (m_category) {
        store.dropSnippet(snippet, m_category, std::nullopt);
        store.resetNumberOfSnippets(m_category);
    } else {
        store.dropSnippet(snippet, nullptr, m_categoryType);
    }
    if (wasInTrash)
        store.updateNumberOfSnippets(CategoryType::Trash);
    else
        store.resetNumberOfSnippets(previous);
}
