// Duplicating snippets and removing duplicate snippets and folders.
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "platform/ServiceRegistry.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/StoreHooks.h"

#include <QSet>
#include <QTimer>

#include <map>
#include <tuple>

namespace {

// Empty text, or nothing but attachments: two such snippets say nothing about each other.
bool hasComparableText(const QString &plainText)
{
    for (QChar character : plainText) {
        if (character != QChar(0xFFFC) && !character.isSpace())
            return true;
    }
    return false;
}

// Each snippet becomes its uuid and its title (passed through `Log::privateText`), and the list is
// wrapped in "{(" and ")}". An empty list gives "{()}".
QString describe(const QList<Snippet *> &snippets)
{
    QStringList items;
    for (Snippet *snippet : snippets)
        items << QStringLiteral("<HSSnippet: %1 \"%2\">").arg(snippet->uuid(), Log::privateText(snippet->title()));
    return QStringLiteral("{(") + items.join(QStringLiteral(", ")) + QStringLiteral(")}");
}

// The snippets are reassigned through the primitive setter, and all of them get the same
// modification time, taken once before the loop.
void moveAllSnippets(Category *from, Category *to)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (Snippet *snippet : from->snippets()) {
        snippet->setCategoryPrimitive(to);
        snippet->setModifiedDate(now);
    }
}

// Newest first; records without a creation date count as oldest.
QList<Category *> newestFirst(QList<Category *> categories)
{
    // The comparator is "greater than" on creation date. The stable sort keeps categories with
    // equal dates in the order the context listed them, so repeated cleanups pick the same
    // survivor.
    std::stable_sort(categories.begin(), categories.end(),
                     [](Category *a, Category *b) { return a->creationDate() > b->creationDate(); });
    return categories;
}

// Folds a group into its first (newest) member one record at a time. For [C, B, A], A's snippets
// go to C and A is deleted, then B's go to C and B is deleted. A group of zero or one is left
// alone.
void mergeIntoNewest(QList<Category *> group, ManagedObjectContext *context, bool logDeletion)
{
    while (group.size() > 1) {
        Category *newest = group.first();
        Category *oldest = group.takeLast();
        moveAllSnippets(oldest, newest);
        if (logDeletion)
            Log::line(QStringLiteral("Deleting duplicate folder <HSCategory: %1 \"%2\">")
                          .arg(oldest->uuid(), Log::privateText(oldest->storedTitle())));
        context->deleteObject(oldest);
    }
}

} // namespace

QList<Snippet *> PersistenceController::duplicateSnippets(const QList<Snippet *> &snippets)
{
    ManagedObjectContext *current = context();
    const EntityDescription &entity = entityDescription(EntityKind::Snippet);
    // These attributes are skipped by the attribute loop, so the copy keeps what a newly inserted
    // record starts with. The title and the folder are then set separately below.
    const QSet<QString> notCopied{QStringLiteral("abbreviation"), QStringLiteral("useCount"),
                                  QStringLiteral("uuid"),         QStringLiteral("creationDate"),
                                  QStringLiteral("title"),        QStringLiteral("category")};
    QList<Snippet *> copies;
    QList<Category *> folders;
    for (Snippet *source : snippets) {
        auto *copy = current->insertNewObject<Snippet>();
        for (size_t i = 0; i < entity.attributes.size(); ++i) {
            if (!notCopied.contains(QLatin1String(entity.attributes[i].name)))
                copy->setValueNotifying(int(i), source->primitiveValue(int(i)));
        }
        // The title is copied only when it holds text. An absent or empty stored title leaves the
        // copy's title as a new record has it.
        const QVariant storedTitle = source->primitiveValue(Snippet::titleAttribute);
        if (storedTitle.isValid() && !storedTitle.toString().isEmpty())
            copy->setValueNotifying(Snippet::titleAttribute, storedTitle);
        copy->setCategoryPrimitive(source->category());
        // Every to-many relation is copied from the source's list, index by index, following the
        // entity description.
        for (size_t relation = 0; relation < entity.toMany.size(); ++relation)
            copy->setToMany(int(relation), source->toMany(int(relation)));
        copies << copy;
        // Each distinct source folder is collected once, so that its cached count is dropped after
        // the save rather than once per copy.
        if (source->category() && !folders.contains(source->category()))
            folders << source->category();
    }
    // The copies are saved before any registered navigation selects them and scrolls to the first
    // one.
    save();
    if (auto *navigation = ServiceRegistry::get<StoreNavigation>()) {
        navigation->setSelectedSnippets(copies);
        if (!copies.isEmpty())
            navigation->scrollToSnippet(copies.first());
    }
    for (Category *folder : folders)
        resetNumberOfSnippets(folder);
    return copies;
}

void PersistenceController::removeDuplicateSnippets(Category *folder, std::optional<CategoryType> type)
{
    // Live snippets only, alike in type, text, formatting and images and script flag.
    using Key = std::tuple<qint64, QString, QByteArray, bool>;
    std::map<Key, QList<Snippet *>> groups;
    // Trashed snippets and snippets without comparable text never enter a group, so they are never
    // trashed as duplicates.
    for (Snippet *snippet : snippetsInCategory(folder, type)) {
        if (snippet->isInTrash())
            continue;
        const QString plainText = snippet->plainText();
        if (!hasComparableText(plainText))
            continue;
        // The key is the type code, the plain text, the stored formatted text (empty when there is
        // none) and the script flag. All four must match for two snippets to share a group.
        const Key key{rawValue(snippet->type()), plainText, snippet->text().value_or(QByteArray()),
                      snippet->executesAsJavaScript()};
        groups[key] << snippet;
    }
    QList<Snippet *> removed;
    for (const auto &[key, group] : groups) {
        if (group.size() < 2)
            continue;
        // The kept snippet is the first one in group order with an abbreviation, otherwise the
        // last one. For [A, B("sig"), C("x")] B is kept; for [A, B, C] with no abbreviations C is
        // kept.
        Snippet *kept = group.last();
        for (Snippet *snippet : group) {
            if (!snippet->abbreviation().isEmpty()) {
                kept = snippet;
                break;
            }
        }
        for (Snippet *snippet : group) {
            if (snippet != kept)
                removed << snippet;
        }
    }
    // The list is logged and passed to `moveToTrash` even when it is empty.
    Log::line(QStringLiteral("Removing the followng duplicates: ") + describe(removed));
    moveToTrash(removed);
}

void PersistenceController::scheduleDuplicateFolderCleanup()
{
    // Because the timer is tied to `this`, it does not fire once the controller is gone. Each call
    // schedules a run of its own.
    QTimer::singleShot(500, this, &PersistenceController::removeDuplicateFolders);
}

void PersistenceController::removeDuplicateFolders()
{
    ManagedObjectContext *current = context();
    const QList<Category *> all = current->objects<Category>();
    // Matches the stored type code exactly; a category with no stored type matches no type.
    const auto ofType = [&all](CategoryType type) {
        QList<Category *> matching;
        for (Category *category : all) {
            const QVariant stored = category->primitiveValue(Category::typeAttribute);
            if (stored.isValid() && stored.toLongLong() == rawValue(type))
                matching << category;
        }
        return newestFirst(matching);
    };
    // Each built-in type is reduced to its newest record without logging, and the snippets of the
    // deleted records move onto the survivor.
    for (CategoryType type :
         {CategoryType::AllSnippets, CategoryType::Code, CategoryType::Image, CategoryType::PlainText,
          CategoryType::Macros, CategoryType::Trash, CategoryType::Formatted, CategoryType::Popular})
        mergeIntoNewest(ofType(type), current, false);

    // Folders are grouped by exact, case-sensitive stored title, and a folder with no stored title
    // groups under the translated "Untitled". `titles` keeps first-seen order because iteration
    // over a `QHash` has no fixed order.
    const QList<Category *> folders = ofType(CategoryType::Folder);
    QList<QString> titles;
    QHash<QString, QList<Category *>> byTitle;
    for (Category *folder : folders) {
        const QVariant stored = folder->primitiveValue(Category::titleAttribute);
        const QString title = stored.isValid() ? stored.toString() : tr("Untitled");
        if (!byTitle.contains(title))
            titles << title;
        byTitle[title] << folder;
    }
    for (const QString &title : titles)
        mergeIntoNewest(byTitle.value(title), current, true);
}
