// Fetches, new records and the usage record of the persistence controller.
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/HSUser.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/StoreHooks.h"

#include <algorithm>

namespace {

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
void warnOfFolderTypeWithoutFolder(CategoryType type, const HSCategory *folder)
{
    if (type == CategoryType::Folder && !folder)
        Log::warning("vsefsgUj", QStringLiteral("no category for .Folder CategoryType"));
}

} // namespace

bool PersistenceController::categoryContains(CategoryType type, HSCategory *folder, HSSnippet *snippet)
{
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
    return live && wanted && snippet->primitiveValue(HSSnippet::formattedAttribute).toLongLong() == rawValue(*wanted);
}

HSCategory *PersistenceController::fetchCategoryByUUID(const QString &uuid)
{
    for (HSCategory *category : context()->objects<HSCategory>()) {
        if (category->uuid() == uuid)
            return category;
    }
    return nullptr;
}

HSCategory *PersistenceController::fetchOrCreateCategory(const QString &key, bool create, const QString &value)
{
    // Only the folder's own attributes may be asked for.
    const int attribute = entityDescription(EntityKind::Category).attributeIndex(key);
    if (attribute < 0) {
        Log::line(QStringLiteral("ERROR: #2b54; Couldn't fetch Category. Unknown attribute %1").arg(key));
        Log::line(QStringLiteral("ERROR: #2b55; Couldn't fetch Category"));
        return nullptr;
    }
    ManagedObjectContext *current = context();
    for (HSCategory *category : current->objects<HSCategory>()) {
        const QVariant stored = category->primitiveValue(attribute);
        if (stored.isValid() && stored.toString() == value)
            return category;
    }
    if (!create)
        return nullptr;
    auto *category = current->insertNewObject<HSCategory>();
    category->setSourceTypePrimitive(SourceType::Folders);
    category->setValueNotifying(attribute, value);
    save();
    return category;
}

QList<HSSnippet *> PersistenceController::allSnippets()
{
    return context()->objects<HSSnippet>();
}

int PersistenceController::numberOfSnippets(HSCategory *folder, CategoryType type)
{
    warnOfFolderTypeWithoutFolder(type, folder);
    int count = 0;
    for (HSSnippet *snippet : context()->objects<HSSnippet>()) {
        if (categoryContains(type, folder, snippet))
            ++count;
    }
    return count;
}

bool PersistenceController::hasSnippets()
{
    return !context()->objects<HSSnippet>().isEmpty();
}

QList<HSSnippet *> PersistenceController::snippetsInCategory(HSCategory *folder, std::optional<CategoryType> type,
                                                             const SnippetOrder &order)
{
    QList<HSSnippet *> result;
    const QList<HSSnippet *> all = context()->objects<HSSnippet>();
    if (folder) {
        for (HSSnippet *snippet : all) {
            if (categoryContains(CategoryType::Folder, folder, snippet))
                result << snippet;
        }
    } else if (type) {
        warnOfFolderTypeWithoutFolder(*type, nullptr);
        for (HSSnippet *snippet : all) {
            if (categoryContains(*type, nullptr, snippet))
                result << snippet;
        }
    } else {
        result = all;
    }
    if (order)
        std::stable_sort(result.begin(), result.end(), order);
    if (type == CategoryType::Popular && !folder && result.size() > 25)
        result.resize(25);
    return result;
}

HSSnippet *PersistenceController::fetchSnippetByUUID(const QString &uuid)
{
    for (HSSnippet *snippet : context()->objects<HSSnippet>()) {
        if (snippet->uuid() == uuid)
            return snippet;
    }
    return nullptr;
}

HSUser *PersistenceController::currentUser()
{
    ManagedObjectContext *current = context();
    QList<HSUser *> users = current->objects<HSUser>();
    if (users.isEmpty())
        return current->insertNewObject<HSUser>();
    if (users.size() == 1)
        return users.first();
    users.resize(2);
    Log::line(QStringLiteral("ERROR: #uUf489c - found duplicated users: (%1, %2)")
                  .arg(users[0]->description(), users[1]->description()));
    HSUser *kept = users[0];
    HSUser *other = users[1];
    kept->addSavedCharacters(other->savedChars());
    kept->setSavedMinutes(kept->savedMinutes() + other->savedMinutes());
    kept->setWordsPerMinute(qint16(kept->wordsPerMinute() + other->wordsPerMinute()));
    current->deleteObject(other);
    return kept;
}

HSCategory *PersistenceController::newFolder(const QList<HSSnippet *> &snippets)
{
    ManagedObjectContext *current = context();
    const QString untitled = tr("Untitled");
    const QList<HSCategory *> folders = [current] {
        QList<HSCategory *> result;
        for (HSCategory *category : current->objects<HSCategory>()) {
            if (category->primitiveValue(HSCategory::typeAttribute).toLongLong() == 0)
                result << category;
        }
        return result;
    }();
    const auto numberOfUntitledFolders = std::count_if(folders.begin(), folders.end(), [&untitled](HSCategory *folder) {
        const QString stored = folder->storedTitle();
        return stored.isEmpty() || stored.contains(untitled, Qt::CaseInsensitive);
    });
    const auto folderTitleExists = [&folders](const QString &candidate) {
        return std::any_of(folders.begin(), folders.end(), [&candidate](HSCategory *folder) {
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
    auto *folder = current->insertNewObject<HSCategory>();
    folder->setTitle(newTitle);
    folder->setType(CategoryType::Folder);
    folder->setSourceTypePrimitive(SourceType::Folders);
    folder->setSnippets(snippets);
    return folder;
}

HSSnippet *PersistenceController::newSnippet(HSCategory *folder, std::optional<CategoryType> type)
{
    auto *snippet = context()->insertNewObject<HSSnippet>();
    snippet->setCaseSensitivityType(SettingsController::shared().snippetCaseSensitivity());
    snippet->setCategoryPrimitive(folder);
    snippet->touch();
    // Formatted, Image, Code and Smart give their type; everything else the setting.
    std::optional<SnippetType> fromCategory;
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
        CategoryType selected = type.value_or(CategoryType::AllSnippets);
        if (selected == CategoryType::Trash)
            selected = CategoryType::AllSnippets;
        if (selected == CategoryType::Examples || selected == CategoryType::Macros || selected == CategoryType::Popular)
            selected = CategoryType::AllSnippets;
        if (navigation)
            navigation->setCategorySelection(CategorySelection::ofType(selected));
        updateNumberOfSnippets(selected);
    }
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

HSCategory *PersistenceController::newFolderFromSelection(const QList<HSSnippet *> &snippets)
{
    HSCategory *folder = newFolder(snippets);
    save();
    if (auto *navigation = ServiceRegistry::get<StoreNavigation>()) {
        navigation->setCategorySelection(CategorySelection::ofFolder(folder));
        navigation->editNewFolder(folder);
    }
    return folder;
}
