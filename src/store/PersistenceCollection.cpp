// Moves, trash and snippet counts of the persistence controller.
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "platform/ServiceRegistry.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/SnippetCounts.h"
#include "store/StoreHooks.h"

#include <QSet>

#include <array>

namespace {

// The category types whose snippet counts are published. isCounted accepts only these, and
// updateCountsAfterChanges republishes each of them in this order. Folder is not among them: a
// folder's count is reset through resetNumberOfSnippets instead.
constexpr std::array kCountedTypes{CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted,
                                   CategoryType::Image,       CategoryType::Code,      CategoryType::Smart,
                                   CategoryType::Trash};

bool isCounted(CategoryType type)
{
    return std::find(kCountedTypes.begin(), kCountedTypes.end(), type) != kCountedTypes.end();
}

} // namespace

// Each counted type maps to a figure the context already keeps. AllSnippets gives the live
// snippets, Trash gives the trashed ones, and each of the five kinds gives the count for its type
// code. Any other type, such as Folder, gives 0.
int PersistenceController::countOf(CategoryType type)
{
    // Kept by the context as records change: no walk over the collection.
    const SnippetCounts &counts = context()->snippetCounts();
    switch (type) {
    case CategoryType::AllSnippets:
        return counts.live();
    case CategoryType::Trash:
        return counts.trashed();
    case CategoryType::PlainText:
        return counts.ofTypeCode(int(SnippetType::plainText));
    case CategoryType::Formatted:
        return counts.ofTypeCode(int(SnippetType::formatted));
    case CategoryType::Image:
        return counts.ofTypeCode(int(SnippetType::image));
    case CategoryType::Code:
        return counts.ofTypeCode(int(SnippetType::code));
    case CategoryType::Smart:
        return counts.ofTypeCode(int(SnippetType::smart));
    default:
        return 0;
    }
}

void PersistenceController::setPublishedCount(CategoryType type, int count)
{
    // A type never published reads as -1, so its first count is always emitted, even 0. After
    // that, numberOfSnippetsChanged fires only when the count for that type differs from the last
    // one sent.
    if (m_publishedCounts.value(type, -1) == count)
        return;
    m_publishedCounts.insert(type, count);
    Q_EMIT numberOfSnippetsChanged(type, count);
}

void PersistenceController::updateNumberOfSnippets(CategoryType type)
{
    // Types outside kCountedTypes are logged and ignored, so no signal is ever sent for them.
    if (!isCounted(type)) {
        Log::debug(QStringLiteral("WARNING #rgjoogd - no need to update number of snippets for categoryType: ")
                   + caseName(type));
        return;
    }
    setPublishedCount(type, countOf(type));
}

void PersistenceController::resetNumberOfSnippets(Category *folder)
{
    // A null folder resets every Category the context holds. Passing a folder resets only that
    // one.
    const QList<Category *> folders = folder ? QList<Category *>{folder} : context()->objects<Category>();
    for (Category *each : folders) {
        // The kept count is cleared, not recomputed here. The object change notice and
        // folderCountReset tell observers that the folder's figure has changed.
        each->setNumberOfSnippets(std::nullopt);
        each->notifyObjectChanged();
        Q_EMIT folderCountReset(each);
    }
}

// An empty list skips the folder resets and only republishes the type counts, which is how the
// move methods below use it.
void PersistenceController::updateCountsAfterChanges(const QList<Category *> &folders)
{
    for (Category *folder : folders) {
        // None stands for "no folder" here, not for every folder.
        if (folder)
            resetNumberOfSnippets(folder);
    }
    for (CategoryType type : kCountedTypes)
        updateNumberOfSnippets(type);
}

void PersistenceController::moveToTrash(const QList<Snippet *> &snippets)
{
    // All snippets trashed in one call share one timestamp, used for both their modified and
    // deletion dates.
    const QDateTime now = QDateTime::currentDateTime();
    for (Snippet *snippet : snippets) {
        // The folder is read before it is cleared, so the count that gets reset belongs to the
        // folder the snippet just left.
        Category *folder = snippet->category();
        snippet->setCategoryPrimitive(nullptr);
        snippet->setModifiedDate(now);
        snippet->setDeletionDate(now);
        if (folder)
            resetNumberOfSnippets(folder);
    }
    auto *navigation = ServiceRegistry::get<StoreNavigation>();
    if (navigation) {
        QList<Snippet *> selection = navigation->selectedSnippets();
        // Lookups go through a set, so filtering the selection stays linear in its length even
        // when many snippets are trashed.
        const QSet<Snippet *> trashed(snippets.begin(), snippets.end());
        selection.removeIf([&trashed](Snippet *snippet) { return trashed.contains(snippet); });
        navigation->setSelectedSnippets(selection);
    }
    // A trashed snippet leaves the count of its type too, whichever row is selected.
    updateCountsAfterChanges({});
}

void PersistenceController::moveSnippetToFolder(Snippet *snippet, Category *folder)
{
    snippet->setCategoryPrimitive(folder);
    snippet->touch();
}

void PersistenceController::moveSnippets(const QList<Snippet *> &snippets, Category *target)
{
    // Once one snippet is found in the trash, this stays true. isInTrash is read before the
    // deletion date is cleared on the next line.
    bool restored = false;
    for (Snippet *snippet : snippets) {
        restored = restored || snippet->isInTrash();
        // Clearing the deletion date first is what takes a snippet out of the trash on any move.
        // For example, a trashed snippet dropped on Code gets type code, leaves the trash, and
        // then has its All Snippets and Code counts republished.
        snippet->setDeletionDate(QDateTime());
        Category *previous = snippet->category();
        // A null target takes the snippet out of any folder. A type category changes only the
        // snippet's kind and leaves its folder as it is.
        if (!target) {
            moveSnippetToFolder(snippet, nullptr);
        } else {
            switch (target->type()) {
            case CategoryType::Folder:
            case CategoryType::AllSnippets:
                moveSnippetToFolder(snippet, target);
                break;
            case CategoryType::PlainText:
                snippet->setType(SnippetType::plainText);
                break;
            case CategoryType::Formatted:
                snippet->setType(SnippetType::formatted);
                break;
            case CategoryType::Image:
                snippet->setType(SnippetType::image);
                break;
            case CategoryType::Code:
                snippet->setType(SnippetType::code);
                break;
            case CategoryType::Trash:
                // moveToTrash sets a new deletion date after the clear above, so the snippet ends
                // in the trash. It also republishes every type count, once per snippet.
                moveToTrash({snippet});
                break;
            default:
                break;
            }
        }
        if (previous)
            resetNumberOfSnippets(previous);
    }
    // With a null target this resets every folder, because resetNumberOfSnippets treats null as
    // all folders.
    resetNumberOfSnippets(target);
    // A snippet back from the trash counts again in All Snippets and its type.
    if (restored)
        updateCountsAfterChanges({});
}

void PersistenceController::dropSnippet(Snippet *snippet, Category *folder, std::optional<CategoryType> type)
{
    const bool restored = snippet->isInTrash();
    snippet->setDeletionDate(QDateTime());
    Category *previous = snippet->category();
    // A given folder's type wins over `type`. With neither given, the snippet is taken out of its
    // folder.
    const std::optional<CategoryType> target = folder ? std::optional<CategoryType>(folder->type()) : type;
    if (!target || *target == CategoryType::AllSnippets || *target == CategoryType::Folder) {
        moveSnippetToFolder(snippet, folder);
    } else if (*target == CategoryType::PlainText) {
        snippet->setType(SnippetType::plainText);
    } else if (*target == CategoryType::Formatted) {
        snippet->setType(SnippetType::formatted);
    } else if (*target == CategoryType::Image) {
        snippet->setType(SnippetType::image);
    } else if (*target == CategoryType::Code) {
        snippet->setType(SnippetType::code);
    } else if (*target == CategoryType::Trash) {
        moveToTrash({snippet});
    }
    if (previous)
        resetNumberOfSnippets(previous);
    if (restored)
        updateCountsAfterChanges({});
}

void PersistenceController::deletePermanently(const QList<Snippet *> &snippets)
{
    // An empty list deletes nothing and only saves pending changes.
    if (snippets.isEmpty()) {
        save();
        return;
    }
    ManagedObjectContext *current = context();
    for (Snippet *snippet : snippets) {
        // The title goes through privateText before it is logged.
        Log::line(QStringLiteral("Permanently Deleting ") + Log::privateText(snippet->title()));
        current->deleteObject(snippet);
    }
    // Only the Trash count is republished here, not All Snippets or the type counts.
    updateNumberOfSnippets(CategoryType::Trash);
}

void PersistenceController::emptyTrash()
{
    // With an empty trash this gets an empty list, so it only saves.
    deletePermanently(snippetsInCategory(nullptr, CategoryType::Trash));
}
