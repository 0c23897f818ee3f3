#include "shell/tray/StoreMenuSnippetSource.h"

#include "store/CategoryType.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QTextDocument>
#include <QTimer>

#include <utility>

StoreMenuSnippetSource::StoreMenuSnippetSource() = default;
StoreMenuSnippetSource::~StoreMenuSnippetSource() = default;

void StoreMenuSnippetSource::refreshIfStale()
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    if (context != m_context) {
        // A new store (reopened): follow its inserts and deletions.
        if (m_context)
            disconnect(m_context, nullptr, this, nullptr);
        m_context = context;
        m_stale = true;
        if (context) {
            connect(context, &ManagedObjectContext::objectsDidChange, this, &StoreMenuSnippetSource::markStale);
            connect(context, &ManagedObjectContext::recordChanged, this, &StoreMenuSnippetSource::recordChanged);
            connect(context, &ManagedObjectContext::recordWillBeRemoved, this, &StoreMenuSnippetSource::markStale);
        }
    }
    if (!context) {
        m_snippets.clear();
        m_recordOf.clear();
        m_objectIDOf.clear();
        m_indexOf.clear();
        m_changed.clear();
        m_menuOrder.clear();
        return;
    }
    if (m_stale) {
        rebuild(context);
        return;
    }
    const QSet<Snippet *> changed = std::exchange(m_changed, {});
    for (Snippet *record : changed) {
        const qsizetype index = m_indexOf.value(record, -1);
        // A new UUID is a new identifier: the whole list follows.
        if (index < 0 || record->uuid() != m_objectIDOf.value(record)) {
            rebuild(context);
            return;
        }
        MenuSnippet renewed = menuSnippet(record, m_objectIDOf.value(record));
        // Another folder, or none: the entry takes another place in the menu.
        if (compareMenuPlaces(renewed, m_snippets.at(index)) != 0)
            m_menuOrderStale = true;
        m_snippets[index] = std::move(renewed);
    }
}

void StoreMenuSnippetSource::markStale()
{
    m_stale = true;
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        // A store that went is not opened again from here.
        if (m_stale && m_context)
            refreshIfStale();
    });
}

void StoreMenuSnippetSource::recordChanged(ManagedObject *record)
{
    if (m_stale)
        return;
    const bool snippet = record->entityKind() == EntityKind::Snippet;
    // A folder's title and section show on the entries of its snippets.
    if (record->entityKind() == EntityKind::Category || (snippet && record->isDeleted()))
        markStale();
    else if (snippet)
        m_changed.insert(static_cast<Snippet *>(record));
}

void StoreMenuSnippetSource::rebuild(ManagedObjectContext *context)
{
    m_snippets.clear();
    m_recordOf.clear();
    m_objectIDOf.clear();
    m_indexOf.clear();
    m_changed.clear();
    const QList<Snippet *> records = context->objects<Snippet>();
    m_snippets.reserve(records.size());
    for (Snippet *record : records) {
        // A record without its own UUID (or a copied one) still gets an identifier of its own.
        QString objectID = record->uuid();
        if (objectID.isEmpty() || m_recordOf.contains(objectID))
            objectID = QStringLiteral("zs-record-%1").arg(record->storeOrder());
        m_recordOf.insert(objectID, record);
        m_objectIDOf.insert(record, objectID);
        m_indexOf.insert(record, m_snippets.size());
        m_snippets.append(menuSnippet(record, objectID));
    }
    // Reading a title may store the generated one: those changes are in already.
    m_changed.clear();
    m_stale = false;
    sortMenuOrder();
}

void StoreMenuSnippetSource::sortMenuOrder()
{
    m_menuOrder = menuOrderOf(m_snippets);
    m_menuOrderStale = false;
}

MenuSnippet StoreMenuSnippetSource::menuSnippet(Snippet *record, const QString &objectID) const
{
    MenuSnippet snippet;
    snippet.objectID = objectID;
    snippet.title = record->title();
    snippet.type = record->type();
    snippet.abbreviation = record->abbreviation();
    snippet.plainText = record->plainText();
    snippet.contentString = record->plainTextWithoutMacroStrings();
    if (Category *folder = record->category(); folder && !folder->isDeleted()) {
        snippet.categoryID = folder->uuid();
        snippet.categoryTitle = folder->title();
        snippet.categorySourceType = static_cast<int>(folder->sourceType());
    }
    snippet.inTrash = record->isInTrash();
    snippet.useCount = record->useCount();
    return snippet;
}

QList<MenuSnippet> StoreMenuSnippetSource::menuSnippets()
{
    refreshIfStale();
    return m_snippets;
}

QList<SnippetGroup> StoreMenuSnippetSource::searchMenu(const SnippetMenuQuery &query)
{
    refreshIfStale();
    if (m_menuOrderStale)
        sortMenuOrder();
    return searchSnippetMenuInOrder(m_snippets, m_menuOrder, query);
}

QList<MenuSnippet> StoreMenuSnippetSource::mostPopularSnippets(int limit)
{
    refreshIfStale();
    const QList<Snippet *> popular = PersistenceController::shared().snippetsInCategory(
        nullptr, CategoryType::Popular, [](Snippet *a, Snippet *b) { return a->useCount() > b->useCount(); });
    QList<MenuSnippet> result;
    for (Snippet *record : popular) {
        if (result.size() >= limit)
            break;
        const QString objectID = m_objectIDOf.value(record);
        if (!objectID.isEmpty())
            result.append(menuSnippet(record, objectID));
    }
    return result;
}

Snippet *StoreMenuSnippetSource::snippet(const QString &objectID)
{
    refreshIfStale();
    Snippet *record = m_recordOf.value(objectID);
    return record && !record->isDeleted() ? record : nullptr;
}

Category *StoreMenuSnippetSource::category(const QString &categoryID)
{
    if (categoryID.isEmpty())
        return nullptr;
    Category *folder = PersistenceController::shared().fetchCategoryByUUID(categoryID);
    return folder && !folder->isDeleted() ? folder : nullptr;
}

std::optional<InsertableSnippet> StoreMenuSnippetSource::insertableSnippet(const QString &objectID)
{
    Snippet *record = snippet(objectID);
    if (!record)
        return std::nullopt;
    const QTextDocument *text = record->attributedStringText();
    if (!text)
        return std::nullopt;
    InsertableSnippet insertable;
    // The engine works on its own copy: the record's text is a cache.
    insertable.text = std::shared_ptr<QTextDocument>(text->clone());
    insertable.snippet.type = record->type();
    insertable.snippet.executesAsJavaScript = record->executesAsJavaScript();
    insertable.snippet.record = record;
    return insertable;
}

void StoreMenuSnippetSource::incrementUseCount(const QString &objectID)
{
    if (Snippet *record = snippet(objectID))
        record->incrementUseCount();
}

bool StoreMenuSnippetSource::categoryExists(const QString &categoryID)
{
    return category(categoryID) != nullptr;
}
