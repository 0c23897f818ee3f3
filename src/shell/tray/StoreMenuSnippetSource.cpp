#include "shell/tray/StoreMenuSnippetSource.h"

#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

StoreMenuSnippetSource::StoreMenuSnippetSource()
{
    // The identifiers are made once the store is loaded, while the
    // application is idle, so that the first opening of the menu finds them.
    PersistenceController &store = PersistenceController::shared();
    if (store.isLoaded())
        QTimer::singleShot(0, this, [this] { refreshIdentifiersIfStale(); });
    else
        connect(&store, &PersistenceController::loaded, this, [this] { refreshIdentifiersIfStale(); });
}

StoreMenuSnippetSource::~StoreMenuSnippetSource() = default;

bool StoreMenuSnippetSource::followContext()
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    if (context != m_context) {
        // A new store (reopened): follow its inserts and deletions.
        if (m_context)
            disconnect(m_context, nullptr, this, nullptr);
        m_context = context;
        m_stale = true;
        m_restart = true;
        m_identifiersStale = true;
        if (context) {
            connect(context, &ManagedObjectContext::objectsDidChange, this, &StoreMenuSnippetSource::markStale);
            connect(context, &ManagedObjectContext::recordChanged, this, &StoreMenuSnippetSource::recordChanged);
            connect(context, &ManagedObjectContext::recordWillBeRemoved, this, &StoreMenuSnippetSource::markStale);
        }
    }
    if (context)
        return true;
    m_snippets.clear();
    m_records.clear();
    m_recordOf.clear();
    m_objectIDOf.clear();
    m_indexOf.clear();
    m_changed.clear();
    m_menuOrder.clear();
    return false;
}

void StoreMenuSnippetSource::refreshIfStale()
{
    if (!followContext())
        return;
    m_wanted = true;
    if (m_stale)
        makeEntries(-1);
    const QSet<Snippet *> changed = std::exchange(m_changed, {});
    for (Snippet *record : changed) {
        const qsizetype index = m_indexOf.value(record, -1);
        // A new UUID is a new identifier: the whole list follows.
        if (index < 0 || record->uuid() != m_objectIDOf.value(record)) {
            m_identifiersStale = true;
            m_restart = true;
            m_stale = true;
            makeEntries(-1);
            return;
        }
        MenuSnippet renewed = menuSnippet(record, m_objectIDOf.value(record), false);
        // Another folder, or none: the entry takes another place in the menu.
        if (compareMenuPlaces(renewed, m_snippets.at(index)) != 0)
            m_menuOrderStale = true;
        m_snippets[index] = std::move(renewed);
    }
}

void StoreMenuSnippetSource::refreshIdentifiersIfStale()
{
    if (followContext() && m_identifiersStale)
        rebuildIdentifiers(m_context);
}

void StoreMenuSnippetSource::rebuildIdentifiers(ManagedObjectContext *context)
{
    m_recordOf.clear();
    m_objectIDOf.clear();
    m_records = context->objects<Snippet>();
    for (Snippet *record : std::as_const(m_records)) {
        // A record without its own UUID (or a copied one) still gets an identifier of its own.
        QString objectID = record->uuid();
        if (objectID.isEmpty() || m_recordOf.contains(objectID))
            objectID = QStringLiteral("zs-record-%1").arg(record->storeOrder());
        m_recordOf.insert(objectID, record);
        m_objectIDOf.insert(record, objectID);
    }
    m_identifiersStale = false;
}

void StoreMenuSnippetSource::markStale()
{
    m_stale = true;
    m_restart = true;
    m_identifiersStale = true;
    m_changed.clear();
    if (m_wanted)
        scheduleBatch();
}

void StoreMenuSnippetSource::scheduleBatch()
{
    if (m_batchScheduled)
        return;
    m_batchScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_batchScheduled = false;
        // A store that went is not opened again from here.
        if (!m_stale || !m_context)
            return;
        makeEntries(entriesPerBatch);
        if (m_stale)
            scheduleBatch();
    });
}

void StoreMenuSnippetSource::recordChanged(ManagedObject *record)
{
    const bool snippet = record->entityKind() == EntityKind::Snippet;
    // Most Popular uses the identifiers while the list waits to be made again.
    if (snippet && !m_identifiersStale && !record->isDeleted()) {
        auto *changed = static_cast<Snippet *>(record);
        if (changed->uuid() != m_objectIDOf.value(changed))
            m_identifiersStale = true;
    }
    if (m_restart)
        return;
    // A folder's title and section show on the entries of its snippets.
    if (record->entityKind() == EntityKind::Category || (snippet && record->isDeleted())) {
        markStale();
        return;
    }
    auto *changed = static_cast<Snippet *>(record);
    // While the list is being made, an entry not made yet will read the change.
    if (snippet && (!m_stale || m_indexOf.contains(changed)))
        m_changed.insert(changed);
}

void StoreMenuSnippetSource::makeEntries(qsizetype count)
{
    if (m_restart) {
        if (m_identifiersStale)
            rebuildIdentifiers(m_context);
        m_snippets.clear();
        m_indexOf.clear();
        m_changed.clear();
        m_snippets.reserve(m_records.size());
        m_restart = false;
    }
    const qsizetype end
        = count < 0 ? m_records.size() : std::min(m_records.size(), m_snippets.size() + count);
    for (qsizetype index = m_snippets.size(); index < end; ++index) {
        Snippet *record = m_records.at(index);
        // Indexed once made: reading a title may store the generated one,
        // which the entry holds already.
        m_snippets.append(menuSnippet(record, m_objectIDOf.value(record), false));
        m_indexOf.insert(record, index);
    }
    if (m_snippets.size() < m_records.size())
        return;
    m_stale = false;
    sortMenuOrder();
}

void StoreMenuSnippetSource::sortMenuOrder()
{
    m_menuOrder = menuOrderOf(m_snippets);
    m_menuOrderStale = false;
}

MenuSnippet StoreMenuSnippetSource::menuSnippet(Snippet *record, const QString &objectID, bool withContent) const
{
    MenuSnippet snippet;
    snippet.objectID = objectID;
    snippet.title = record->title();
    snippet.type = record->type();
    snippet.abbreviation = record->abbreviation();
    snippet.plainText = record->plainText();
    if (withContent)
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
    QList<MenuSnippet> snippets = m_snippets;
    for (qsizetype index = 0; index < snippets.size(); ++index)
        snippets[index].contentString = m_records.at(index)->plainTextWithoutMacroStrings();
    return snippets;
}

QList<SnippetGroup> StoreMenuSnippetSource::searchMenu(const SnippetMenuQuery &query)
{
    refreshIfStale();
    if (m_menuOrderStale)
        sortMenuOrder();
    QList<SnippetGroup> groups = searchSnippetMenuInOrder(m_snippets, m_menuOrder, query);
    addContentStrings(groups);
    return groups;
}

void StoreMenuSnippetSource::addContentStrings(QList<SnippetGroup> &groups) const
{
    for (SnippetGroup &group : groups) {
        for (SnippetRecord &found : group.snippets) {
            if (Snippet *record = m_recordOf.value(found.objectID))
                found.contentString = record->plainTextWithoutMacroStrings();
        }
    }
}

QList<MenuSnippet> StoreMenuSnippetSource::mostPopularSnippets(int limit)
{
    refreshIdentifiersIfStale();
    QList<MenuSnippet> result;
    if (!m_context || limit <= 0)
        return result;
    // The menu opens: the search's list is made in the turns that follow,
    // so that the first key typed finds it.
    m_wanted = true;
    if (m_stale)
        scheduleBatch();
    // The most used live snippets, the earlier one first among equals: one
    // pass over the counts, and entries made for the shown ones alone.
    struct Used {
        qint32 count;
        qsizetype order;
        Snippet *record;
    };
    std::vector<Used> used;
    for (qsizetype order = 0; order < m_records.size(); ++order) {
        Snippet *record = m_records.at(order);
        if (record->isDeleted() || record->isInTrash())
            continue;
        if (const qint32 count = record->useCount(); count > 0)
            used.push_back({count, order, record});
    }
    const auto shown = used.begin() + std::min<qsizetype>(limit, qsizetype(used.size()));
    std::partial_sort(used.begin(), shown, used.end(), [](const Used &a, const Used &b) {
        return a.count != b.count ? a.count > b.count : a.order < b.order;
    });
    for (auto entry = used.begin(); entry != shown; ++entry)
        result.append(menuSnippet(entry->record, m_objectIDOf.value(entry->record), true));
    return result;
}

Snippet *StoreMenuSnippetSource::snippet(const QString &objectID)
{
    // The identifiers alone: a pick from Most Popular makes no list.
    refreshIdentifiersIfStale();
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
