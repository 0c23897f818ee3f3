/*
 * Implements ShellStore on top of the shared persistence controller and its managed object
 * context, both looked up on every call through controller() and context(). Most methods forward a
 * single call. Fetches scan every loaded record of one type with a predicate. A few methods add
 * steps of their own: save turns a failure into a message, newPlainTextSnippet saves and refreshes
 * two counts, and deleteCategory drops the folder's global shortcut first. Records are handed out
 * as raw pointers held by the context. Const records are cast to editable ones before their title,
 * type and text getters are called.
 */
#include "shell/PersistenceShellStore.h"

#include "platform/ServiceRegistry.h"
#include "store/EnumCases.h"
#include "store/Category.h"
#include "store/Snippet.h"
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
    // Every use in this file goes through this reference to the controller's current context.
    return *controller().context();
}

// The store's records are edited through their setters; the shell holds them
// as const only where it reads.
Snippet *editable(const Snippet *snippet)
{
    return const_cast<Snippet *>(snippet);
}

Category *editable(const Category *category)
{
    return const_cast<Category *>(category);
}

// Fetches answer from the context's records, which the store loaded whole at
// open; a store that could not be opened holds none and says so once at launch.
template <typename Record> ShellStore::Fetch<Record> fetch(const std::function<bool(Record *)> &matches)
{
    // Matching records keep the context's order; an empty context gives an empty result.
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
    // Autosave is armed right after the background load starts, in this order.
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
    // Copies the shell's configuration field by field into the controller's own options type.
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
    // Success returns no message. On failure, the store's open error is used only when the store
    // is unavailable; otherwise, or when that error is empty, a generic translated message is
    // returned.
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

ShellStore::Fetch<Snippet> PersistenceShellStore::fetchSnippetsWithTitle()
{
    // Matches snippets whose stored title primitive is a non-empty string.
    return fetch<Snippet>(
        [](Snippet *snippet) { return !snippet->primitiveValue(Snippet::titleAttribute).toString().isEmpty(); });
}

ShellStore::Fetch<Snippet> PersistenceShellStore::fetchSnippetsWithEmptyAbbreviation()
{
    // An empty text stored as the abbreviation, as opposed to none.
    return fetch<Snippet>([](Snippet *snippet) {
        // hasValue tells a stored empty abbreviation apart from one that was never set; only the
        // stored empty ones match.
        return snippet->hasValue(Snippet::abbreviationAttribute) && snippet->abbreviation().isEmpty();
    });
}

ShellStore::Fetch<Snippet> PersistenceShellStore::fetchSnippetsDeletedOnOrBefore(const QDateTime &cutOff)
{
    return fetch<Snippet>([&cutOff](Snippet *snippet) {
        const QDateTime deleted = snippet->deletionDate();
        // Snippets without a deletion date have an invalid QDateTime and never match. A date equal
        // to cutOff does match.
        return deleted.isValid() && deleted <= cutOff;
    });
}

ShellStore::Fetch<Category> PersistenceShellStore::fetchAllCategories()
{
    return fetch<Category>([](Category *) { return true; });
}

ShellStore::Fetch<Category> PersistenceShellStore::fetchCategoriesWithShortcut()
{
    return fetch<Category>([](Category *category) { return category->shortcutValue().has_value(); });
}

Category *PersistenceShellStore::fetchCategoryByUUID(const QString &uuid)
{
    return controller().fetchCategoryByUUID(uuid);
}

Snippet *PersistenceShellStore::fetchSnippetByUUID(const QString &uuid)
{
    return controller().fetchSnippetByUUID(uuid);
}

QList<Snippet *> PersistenceShellStore::fetchSnippetsByUUIDs(const QStringList &uuids)
{
    return controller().fetchSnippetsByUUIDs(uuids);
}

QString PersistenceShellStore::title(const Snippet *snippet)
{
    return editable(snippet)->title();
}

QString PersistenceShellStore::uuid(const Snippet *snippet)
{
    return snippet->uuid();
}

std::unique_ptr<QTextDocument> PersistenceShellStore::textCopy(const Snippet *snippet)
{
    // clone makes a new document owned by the caller, so edits to the copy leave the snippet's own
    // text unchanged.
    return std::unique_ptr<QTextDocument>(editable(snippet)->attributedStringText()->clone());
}

void PersistenceShellStore::setTitleIsCustom(Snippet *snippet, bool custom)
{
    snippet->setTitleIsCustom(custom);
}

void PersistenceShellStore::clearAbbreviation(Snippet *snippet)
{
    // Replaces a stored "" by none and dates the change.
    snippet->setAbbreviation(QString());
}

void PersistenceShellStore::deleteSnippet(Snippet *snippet)
{
    context().deleteObject(snippet);
}

void PersistenceShellStore::moveToTrash(const QList<Snippet *> &snippets)
{
    controller().moveToTrash(snippets);
}

Snippet *PersistenceShellStore::newPlainTextSnippet(const QString &text)
{
    // The new snippet is saved at once, and only the All Snippets and Plain Text counts are
    // refreshed.
    auto *snippet = context().insertNewObject<Snippet>();
    snippet->setType(SnippetType::plainText);
    snippet->setPlainTextForPlainType(text);
    controller().save();
    controller().updateNumberOfSnippets(CategoryType::AllSnippets);
    controller().updateNumberOfSnippets(CategoryType::PlainText);
    return snippet;
}

std::optional<QString> PersistenceShellStore::uuid(const Category *category)
{
    const QString stored = category->uuid();
    // A stored empty UUID is reported as none.
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}

QString PersistenceShellStore::title(const Category *category)
{
    return editable(category)->title();
}

CategoryType PersistenceShellStore::categoryType(const Category *category)
{
    return editable(category)->type();
}

QList<Snippet *> PersistenceShellStore::snippets(const Category *category)
{
    return category->snippets();
}

void PersistenceShellStore::setSourceType(Category *category, int sourceType)
{
    // A raw value that matches no SourceType case is ignored.
    if (const std::optional<SourceType> source = enumFromRawValue<SourceType>(sourceType))
        category->setSourceTypePrimitive(*source);
}

void PersistenceShellStore::detachFromFolder(Snippet *snippet)
{
    // Clears the folder link at the primitive level, then dates the change below.
    snippet->setCategoryPrimitive(nullptr);
    // Also forgets the snippet's file location.
    snippet->setModifiedDate(QDateTime::currentDateTime());
}

void PersistenceShellStore::deleteCategory(Category *category)
{
    // A deleted folder's shortcut must not keep popping up a menu of nothing.
    if (auto *registrar = ServiceRegistry::get<CategoryShortcutRegistrar>(); registrar && category->shortcutValue())
        registrar->unregisterShortcut(category);
    // The shortcut is unregistered first, while the category object still exists.
    context().deleteObject(category);
}
