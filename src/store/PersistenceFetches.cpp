// Fetches, new records and the usage record of the persistence controller.
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/UsageRecord.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/SnippetCounts.h"
#include "store/StoreHooks.h"

#include <QHash>

#include <algorithm>

namespace {

// Only the five type categories name a snippet type. AllSnippets, Folder, Trash, Popular and the
// others give none.
std::optional<SnippetType> typeOfCategory(CategoryType type)
{
    switch (type) {
    case CategoryType::PlainText:
        return SnippetType::plainText;
    case CategoryType::Formatted:
        return SnippetType::formatted;
    case CategoryType::Image:
        return SnippetType::image;
    case CategoryType::Code:
        return SnippetType::code;
    case CategoryType::Smart:
        return SnippetType::smart;
    default:
        break;
    }
    return std::nullopt;
}

// The folder category without a folder matches nothing; asking for it is a caller's slip.
void warnOfFolderTypeWithoutFolder(CategoryType type, const Category *folder)
{
    // Only a warning; the caller goes on and gets an empty result or a zero count.
    if (type == CategoryType::Folder && !folder)
        Log::warning("vsefsgUj", QStringLiteral("no category for .Folder CategoryType"));
}

} // namespace

bool PersistenceController::categoryContains(CategoryType type, Category *folder, Snippet *snippet)
{
    // Trash holds exactly the trashed snippets, and every other category requires a live snippet.
    // A trashed snippet with use count 3 is in Trash but not in Popular or its folder.
    const bool live = !snippet->isInTrash();
    switch (type) {
    case CategoryType::AllSnippets:
        return live;
    case CategoryType::Examples:
    case CategoryType::Macros:
        return false;
    case CategoryType::Popular:
        return live && snippet->useCount() > 0;
    case CategoryType::Folder:
        return folder && live && snippet->category() == folder;
    case CategoryType::Trash:
        return !live;
    default:
        break;
    }
    // The stored code itself: a code that names no type matches no type category.
    const auto wanted = typeOfCategory(type);
    // The raw code stored in the formatted attribute is compared with the wanted type, so Code
    // matches only snippets whose stored code equals the code type's raw value.
    return live && wanted && snippet->primitiveValue(Snippet::formattedAttribute).toLongLong() == rawValue(*wanted);
}

Category *PersistenceController::fetchCategoryByUUID(const QString &uuid)
{
    // A linear scan over all categories that returns the first match, or null when none matches.
    for (Category *category : context()->objects<Category>()) {
        if (category->uuid() == uuid)
            return category;
    }
    return nullptr;
}

Category *PersistenceController::fetchOrCreateCategory(const QString &key, bool create, const QString &value)
{
    // Only the folder's own attributes may be asked for.
    const int attribute = entityDescription(EntityKind::Category).attributeIndex(key);
    // A negative index means the entity has no attribute of that name. Nothing is searched or
    // created then.
    if (attribute < 0) {
        Log::line(QStringLiteral("ERROR: #2b54; Couldn't fetch Category. Unknown attribute %1").arg(key));
        Log::line(QStringLiteral("ERROR: #2b55; Couldn't fetch Category"));
        return nullptr;
    }
    ManagedObjectContext *current = context();
    for (Category *category : current->objects<Category>()) {
        const QVariant stored = category->primitiveValue(attribute);
        // The comparison goes through `QVariant::toString`, so value "3" matches a stored integer
        // 3. An absent value never matches, not even an empty `value`.
        if (stored.isValid() && stored.toString() == value)
            return category;
    }
    if (!create)
        return nullptr;
    // The new folder gets the Folders source type and the asked attribute. It is saved at once, so
    // the caller receives a stored record.
    auto *category = current->insertNewObject<Category>();
    category->setSourceTypePrimitive(SourceType::Folders);
    category->setValueNotifying(attribute, value);
    save();
    return category;
}

QList<Snippet *> PersistenceController::allSnippets()
{
    return context()->objects<Snippet>();
}

// A Folder count comes from the counts the context keeps, and is 0 without a folder. Every other
// type walks all snippets through `categoryContains`.
int PersistenceController::numberOfSnippets(Category *folder, CategoryType type)
{
    warnOfFolderTypeWithoutFolder(type, folder);
    // Kept by the context as records change: no walk over the collection.
    if (type == CategoryType::Folder)
        return folder ? context()->snippetCounts().inFolder(folder) : 0;
    int count = 0;
    for (Snippet *snippet : context()->objects<Snippet>()) {
        if (categoryContains(type, folder, snippet))
            ++count;
    }
    return count;
}

bool PersistenceController::hasSnippets()
{
    return !context()->objects<Snippet>().isEmpty();
}

QList<Snippet *> PersistenceController::snippetsInCategory(Category *folder, std::optional<CategoryType> type,
                                                             const SnippetOrder &order)
{
    QList<Snippet *> result;
    const QList<Snippet *> all = context()->objects<Snippet>();
    // Grown once: each regrowth of a big list copies it into fresh pages.
    result.reserve(all.size());
    // A folder takes precedence and `type` is then ignored. With neither a folder nor a type,
    // every snippet is returned, trashed ones included.
    if (folder) {
        for (Snippet *snippet : all) {
            if (categoryContains(CategoryType::Folder, folder, snippet))
                result << snippet;
        }
    } else if (type) {
        warnOfFolderTypeWithoutFolder(*type, nullptr);
        for (Snippet *snippet : all) {
            if (categoryContains(*type, nullptr, snippet))
                result << snippet;
        }
    } else {
        result = all;
    }
    // The order runs before the cut, so Popular keeps the first 25 of the given order. For
    // example, 40 popular snippets sorted by use count keep the top 25, while without an order the
    // first 25 in context order are kept.
    if (order)
        order(result);
    if (type == CategoryType::Popular && !folder && result.size() > 25)
        result.resize(25);
    return result;
}

Snippet *PersistenceController::fetchSnippetByUUID(const QString &uuid)
{
    for (Snippet *snippet : context()->objects<Snippet>()) {
        if (snippet->hasUuid(uuid))
            return snippet;
    }
    return nullptr;
}

QList<Snippet *> PersistenceController::fetchSnippetsByUUIDs(const QStringList &uuids)
{
    // Every asked uuid starts as a null slot; repeated uuids collapse to one key, so `missing`
    // counts distinct ones. A filled slot is never replaced, so the first snippet with a uuid
    // wins, and the scan stops once all are found.
    QHash<QString, Snippet *> found;
    for (const QString &uuid : uuids)
        found.insert(uuid, nullptr);
    qsizetype missing = found.size();
    for (Snippet *snippet : context()->objects<Snippet>()) {
        if (missing == 0)
            break;
        const auto wanted = found.find(snippet->uuid());
        if (wanted != found.end() && !wanted.value()) {
            wanted.value() = snippet;
            --missing;
        }
    }
    QList<Snippet *> snippets;
    // The output follows the input order and repeats: ["b", "a", "b", "z"] with a and b present
    // gives [b, a, b].
    for (const QString &uuid : uuids) {
        if (Snippet *snippet = found.value(uuid))
            snippets.append(snippet);
    }
    return snippets;
}

UsageRecord *PersistenceController::currentUser()
{
    ManagedObjectContext *current = context();
    QList<UsageRecord *> users = current->objects<UsageRecord>();
    // With no record a new one is inserted; it is not saved here.
    if (users.isEmpty())
        return current->insertNewObject<UsageRecord>();
    if (users.size() == 1)
        return users.first();
    // Only the first two records are logged and merged. A third one stays until a later call
    // merges it too.
    users.resize(2);
    Log::line(QStringLiteral("ERROR: #uUf489c - found duplicated users: (%1, %2)")
                  .arg(users[0]->description(), users[1]->description()));
    UsageRecord *kept = users[0];
    UsageRecord *other = users[1];
    // The second record's totals are added onto the first (words per minute summed and narrowed to
    // `qint16`), then the second is deleted.
    kept->addSavedCharacters(other->savedChars());
    kept->setSavedMinutes(kept->savedMinutes() + other->savedMinutes());
    kept->setWordsPerMinute(qint16(kept->wordsPerMinute() + other->wordsPerMinute()));
    current->deleteObject(other);
    return kept;
}

Category *PersistenceController::newFolder(const QList<Snippet *> &snippets)
{
    ManagedObjectContext *current = context();
    const QString untitled = tr("Untitled");
    const QList<Category *> folders = [current] {
        QList<Category *> result;
        for (Category *category : current->objects<Category>()) {
            // An absent type also counts here, since an invalid `QVariant` gives 0.
            if (category->primitiveValue(Category::typeAttribute).toLongLong() == 0)
                result << category;
        }
        return result;
    }();
    // A folder counts as untitled when its title is empty or contains "Untitled" in any case.
    // Numbering starts at that count plus one and climbs while any folder title contains the
    // candidate. With "Untitled" and "Untitled 2" the count is 2 and the result is "Untitled 3"; a
    // folder "Untitled 30" would make it "Untitled 4".
    const auto numberOfUntitledFolders = std::count_if(folders.begin(), folders.end(), [&untitled](Category *folder) {
        const QString stored = folder->storedTitle();
        return stored.isEmpty() || stored.contains(untitled, Qt::CaseInsensitive);
    });
    const auto folderTitleExists = [&folders](const QString &candidate) {
        return std::any_of(folders.begin(), folders.end(), [&candidate](Category *folder) {
            return folder->storedTitle().contains(candidate, Qt::CaseInsensitive);
        });
    };
    QString newTitle = untitled;
    if (numberOfUntitledFolders >= 1) {
        for (qint64 k = numberOfUntitledFolders + 1;; ++k) {
            newTitle = untitled + QLatin1Char(' ') + QString::number(k);
            if (!folderTitleExists(newTitle))
                break;
        }
    }
    // Neither saved nor counted here; `newFolderFromSelection` saves. The given snippets become
    // the folder's contents.
    auto *folder = current->insertNewObject<Category>();
    folder->setTitle(newTitle);
    folder->setType(CategoryType::Folder);
    folder->setSourceTypePrimitive(SourceType::Folders);
    folder->setSnippets(snippets);
    return folder;
}

Snippet *PersistenceController::newSnippet(Category *folder, std::optional<CategoryType> type)
{
    auto *snippet = context()->insertNewObject<Snippet>();
    snippet->setCaseSensitivityType(SettingsController::shared().snippetCaseSensitivity());
    snippet->setCategoryPrimitive(folder);
    snippet->touch();
    // Formatted, Image, Code and Smart give their type; everything else the setting.
    std::optional<SnippetType> fromCategory;
    // The type comes from the category only without a folder and outside PlainText. Code gives
    // code; PlainText, AllSnippets or Trash give the format setting.
    if (!folder && type && *type != CategoryType::PlainText)
        fromCategory = typeOfCategory(*type);
    snippet->setType(fromCategory.value_or(SettingsController::shared().snippetFormat()));
    save();

    auto *navigation = ServiceRegistry::get<StoreNavigation>();
    if (folder) {
        if (navigation)
            navigation->setCategorySelection(CategorySelection::ofFolder(folder));
        resetNumberOfSnippets(folder);
    } else {
        // A new live snippet would not show in Trash, Examples or Macros, nor in Popular without a
        // use count above zero. Those selections therefore fall back to All Snippets.
        CategoryType selected = type.value_or(CategoryType::AllSnippets);
        if (selected == CategoryType::Trash)
            selected = CategoryType::AllSnippets;
        if (selected == CategoryType::Examples || selected == CategoryType::Macros || selected == CategoryType::Popular)
            selected = CategoryType::AllSnippets;
        if (navigation)
            navigation->setCategorySelection(CategorySelection::ofType(selected));
        updateNumberOfSnippets(selected);
    }
    // Always published; when the selection was All Snippets it is published twice.
    updateNumberOfSnippets(CategoryType::AllSnippets);
    if (navigation) {
        navigation->scrollToSnippet(snippet);
        navigation->setSelectedSnippets({snippet});
        // At once, not a moment later: the user's next keys, already on
        // their way, belong to the new snippet's text.
        navigation->focusEditor();
    }
    return snippet;
}

Category *PersistenceController::newFolderFromSelection(const QList<Snippet *> &snippets)
{
    // `newFolder` leaves saving to its caller, so the folder is saved here before the navigation
    // selects it and opens its title for editing.
    Category *folder = newFolder(snippets);
    save();
    if (auto *navigation = ServiceRegistry::get<StoreNavigation>()) {
        navigation->setCategorySelection(CategorySelection::ofFolder(folder));
        navigation->editNewFolder(folder);
    }
    return folder;
}
