#include "shell/PersistenceShellStore.h"

#include "platform/ServiceRegistry.h"
#include "store/EnumCases.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreHistory.h"
#include "store/StoreHooks.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <functional>

namespace {

PersistenceController &controller()
{
    return PersistenceController::shared();
}

ManagedObjectContext &context()
{
    return *controller().context();
}

// The store's records are edited through their setters; the shell holds them
// as const only where it reads.
HSSnippet *editable(const HSSnippet *snippet)
{
    return const_cast<HSSnippet *>(snippet);
}

HSCategory *editable(const HSCategory *category)
{
    return const_cast<HSCategory *>(category);
}

// Fetches answer from the context's records, which the store loaded whole at
// open; a store that could not be opened holds none and says so once at launch.
template <typename Record> ShellStore::Fetch<Record> fetch(const std::function<bool(Record *)> &matches)
{
    ShellStore::Fetch<Record> result;
    for (Record *record : context().objects<Record>()) {
        if (matches(record))
            result.records.append(record);
    }
    return result;
}

} // namespace

void PersistenceShellStore::prepareMainContext()
{
    // The store may still be read on its own thread: the first use of its records waits for it.
    controller().loadInBackground();
    controller().armAutosave();
}

void PersistenceShellStore::setTransactionAuthor(const QString &author)
{
    context().setTransactionAuthor(author);
}

QString PersistenceShellStore::transactionAuthor() const
{
    return context().transactionAuthor();
}

void PersistenceShellStore::startHistoryMerging(const HistoryMerging &configuration)
{
    controller().startHistoryMerging(HistoryMergeOptions{configuration.currentAuthor, configuration.markSuiteName,
                                                         configuration.maximumHistoryAgeSeconds});
}

void PersistenceShellStore::updateDefaultTextAttributes()
{
    ::updateDefaultTextAttributes();
}

bool PersistenceShellStore::hasSnippets()
{
    return controller().hasSnippets();
}

bool PersistenceShellStore::hasChanges()
{
    return context().hasChanges();
}

bool PersistenceShellStore::commitEditing()
{
    // Editors write into the records as the user types: nothing is pending.
    return true;
}

std::optional<QString> PersistenceShellStore::save()
{
    if (controller().save())
        return std::nullopt;
    const QString reason = controller().isStoreAvailable() ? QString() : controller().storeOpenError();
    return reason.isEmpty() ? QCoreApplication::translate("PersistenceShellStore", "The snippets could not be saved.")
                            : reason;
}

void PersistenceShellStore::requestSave()
{
    controller().requestSave();
}

void PersistenceShellStore::scheduleDuplicateFolderCleanup()
{
    controller().scheduleDuplicateFolderCleanup();
}

void PersistenceShellStore::updateNumberOfSnippets(CategoryType type)
{
    controller().updateNumberOfSnippets(type);
}

void PersistenceShellStore::importFiles(const QStringList &paths, bool asPlainText)
{
    controller().importFiles(paths, asPlainText);
}

ShellStore::Fetch<HSSnippet> PersistenceShellStore::fetchSnippetsWithTitle()
{
    return fetch<HSSnippet>(
        [](HSSnippet *snippet) { return !snippet->primitiveValue(HSSnippet::titleAttribute).toString().isEmpty(); });
}

ShellStore::Fetch<HSSnippet> PersistenceShellStore::fetchSnippetsWithEmptyAbbreviation()
{
    // An empty text stored as the abbreviation, as opposed to none.
    return fetch<HSSnippet>([](HSSnippet *snippet) {
        return snippet->hasValue(HSSnippet::abbreviationAttribute) && snippet->abbreviation().isEmpty();
    });
}

ShellStore::Fetch<HSSnippet> PersistenceShellStore::fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff)
{
    return fetch<HSSnippet>([&cutOff](HSSnippet *snippet) {
        const QDateTime deleted = snippet->deletionDate();
        return deleted.isValid() && deleted <= cutOff;
    });
}

ShellStore::Fetch<HSCategory> PersistenceShellStore::fetchAllCategories()
{
    return fetch<HSCategory>([](HSCategory *) { return true; });
}

ShellStore::Fetch<HSCategory> PersistenceShellStore::fetchCategoriesWithShortcut()
{
    return fetch<HSCategory>([](HSCategory *category) { return category->shortcutValue().has_value(); });
}

HSCategory *PersistenceShellStore::fetchCategoryByUUID(const QString &uuid)
{
    return controller().fetchCategoryByUUID(uuid);
}

HSSnippet *PersistenceShellStore::fetchSnippetByUUID(const QString &uuid)
{
    return controller().fetchSnippetByUUID(uuid);
}

QString PersistenceShellStore::title(const HSSnippet *snippet)
{
    return editable(snippet)->title();
}

QString PersistenceShellStore::uuid(const HSSnippet *snippet)
{
    return snippet->uuid();
}

std::unique_ptr<QTextDocument> PersistenceShellStore::textCopy(const HSSnippet *snippet)
{
    return std::unique_ptr<QTextDocument>(editable(snippet)->attributedStringText()->clone());
}

void PersistenceShellStore::setTitleIsCustom(HSSnippet *snippet, bool custom)
{
    snippet->setTitleIsCustom(custom);
}

void PersistenceShellStore::clearAbbreviation(HSSnippet *snippet)
{
    // Replaces a stored "" by none and dates the change.
    snippet->setAbbreviation(QString());
}

void PersistenceShellStore::deleteSnippet(HSSnippet *snippet)
{
    context().deleteObject(snippet);
}

void PersistenceShellStore::moveToTrash(const QList<HSSnippet *> &snippets)
{
    controller().moveToTrash(snippets);
}

HSSnippet *PersistenceShellStore::newPlainTextSnippet(const QString &text)
{
    auto *snippet = context().insertNewObject<HSSnippet>();
    snippet->setType(SnippetType::plainText);
    snippet->setPlainTextForPlainType(text);
    controller().save();
    controller().updateNumberOfSnippets(CategoryType::AllSnippets);
    controller().updateNumberOfSnippets(CategoryType::PlainText);
    return snippet;
}

std::optional<QString> PersistenceShellStore::uuid(const HSCategory *category)
{
    const QString stored = category->uuid();
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}

QString PersistenceShellStore::title(const HSCategory *category)
{
    return editable(category)->title();
}

CategoryType PersistenceShellStore::categoryType(const HSCategory *category)
{
    return editable(category)->type();
}

QList<HSSnippet *> PersistenceShellStore::snippets(const HSCategory *category)
{
    return category->snippets();
}

void PersistenceShellStore::setSourceType(HSCategory *category, int sourceType)
{
    if (const std::optional<SourceType> source = enumFromRawValue<SourceType>(sourceType))
        category->setSourceTypePrimitive(*source);
}

void PersistenceShellStore::detachFromFolder(HSSnippet *snippet)
{
    snippet->setCategoryPrimitive(nullptr);
    // Also forgets the snippet's file location.
    snippet->setModifiedDate(QDateTime::currentDateTime());
}

void PersistenceShellStore::deleteCategory(HSCategory *category)
{
    // A deleted folder's shortcut must not keep popping up a menu of nothing.
    if (auto *registrar = ServiceRegistry::get<CategoryShortcutRegistrar>(); registrar && category->shortcutValue())
        registrar->unregisterShortcut(category);
    context().deleteObject(category);
}
