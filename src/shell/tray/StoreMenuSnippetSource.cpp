#include "shell/tray/StoreMenuSnippetSource.h"

#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SharedPackedTexts.h"
#include "store/Snippet.h"
#include "store/TextHelpers.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

StoreMenuSnippetSource::StoreMenuSnippetSource()
{
    // The identifiers are made once the store is loaded, while the
    // application is idle, so that the first opening of the menu finds them:
    // in a turn of their own after the launch that the loaded store starts.
    // A timer's turn: a call posted from the launch would run right after
    // it, before the event loop turns.
    PersistenceController &store = PersistenceController::shared();
    const auto makeIdentifiersSoon = [this] {
        QTimer::singleShot(identifiersAfterLoadMilliseconds, this, [this] { refreshIdentifiersIfStale(); });
    };
    if (store.isLoaded())
        makeIdentifiersSoon();
    else
        connect(&store, &PersistenceController::loaded, this, makeIdentifiersSoon);
}

StoreMenuSnippetSource::~StoreMenuSnippetSource()
{
    SharedPackedTexts::shared().letGo(this);
}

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
            connect(context, &ManagedObjectContext::recordChanged, this, &StoreMenuSnippetSource::recordChanged);
            connect(context, &ManagedObjectContext::recordWillBeRemoved, this,
                    &StoreMenuSnippetSource::recordWillBeRemoved);
        }
    }
    if (context)
        return true;
    m_entries.clear();
    SharedPackedTexts::shared().letGo(this);
    m_records.clear();
    m_useCounts.clear();
    m_indexAt.clear();
    m_byUuid.clear();
    m_byOtherID.clear();
    m_otherIDOf.clear();
    m_folders.clear();
    m_folderPlaceOf.clear();
    m_changed.clear();
    m_menuOrder.clear();
    return false;
}

void StoreMenuSnippetSource::refreshIfStale()
{
    if (!followContext())
        return;
    m_wanted = true;
    refreshIdentifiersIfStale();
    if (m_stale)
        makeEntries(-1);
    const QSet<Snippet *> changed = std::exchange(m_changed, {});
    for (Snippet *record : changed) {
        const qsizetype index = indexOf(record);
        // Not made yet: its entry reads it as it is now.
        if (index < 0 || index >= qsizetype(m_entries.size()))
            continue;
        Entry &entry = m_entries[size_t(index)];
        if (record->isDeleted()) {
            entry.live = false;
            continue;
        }
        Entry renewed = entryFor(record);
        // Another folder, or none: the entry takes another place in the menu.
        if (m_menuOrderStale || rankOf(renewed) != rankOf(entry))
            m_menuOrderStale = true;
        entry = std::move(renewed);
        if (size_t(index) < m_ruledOut.size())
            m_ruledOut[size_t(index)] = false;
    }
}

void StoreMenuSnippetSource::refreshIdentifiersIfStale()
{
    if (followContext() && m_identifiersStale)
        rebuildIdentifiers(m_context);
}

void StoreMenuSnippetSource::rebuildIdentifiers(ManagedObjectContext *context)
{
    m_records.clear();
    m_useCounts.clear();
    m_indexAt.clear();
    m_byUuid.clear();
    m_byOtherID.clear();
    m_otherIDOf.clear();
    const std::vector<ManagedObject *> &records = context->registeredObjects(EntityKind::Snippet);
    m_records.reserve(records.size());
    m_useCounts.reserve(records.size());
    m_byUuid.reserve(qsizetype(records.size()));
    for (ManagedObject *record : records) {
        if (!record->isDeleted())
            addIdentifier(static_cast<Snippet *>(record));
    }
    m_identifiersStale = false;
    // The entries follow the identifiers' order.
    m_restart = true;
    m_stale = true;
}

void StoreMenuSnippetSource::addIdentifier(Snippet *record)
{
    const quint64 order = record->storeOrder();
    if (order >= m_indexAt.size())
        m_indexAt.resize(order + 1, -1);
    m_indexAt[order] = qint32(m_records.size());
    m_records.push_back(record);
    m_useCounts.push_back(0);
    noteUseCount(record, qsizetype(m_records.size()) - 1);
    const QString uuid = record->uuid();
    if (const std::optional<QUuid> written = uuidOfWrittenForm(uuid); written && !m_byUuid.contains(*written)) {
        m_byUuid.insert(*written, record);
        return;
    }
    // A record without its own UUID (or a copied one) still gets an identifier of its own.
    QString objectID = uuid;
    if (objectID.isEmpty() || m_byOtherID.contains(objectID) || uuidOfWrittenForm(objectID))
        objectID = QStringLiteral("zs-record-%1").arg(order);
    m_byOtherID.insert(objectID, record);
    m_otherIDOf.insert(record, {objectID, uuid});
}

void StoreMenuSnippetSource::noteUseCount(Snippet *record, qsizetype index)
{
    m_useCounts[size_t(index)] = record->isDeleted() || record->isInTrash() ? 0 : std::max(record->useCount(), 0);
}

void StoreMenuSnippetSource::forgetRecord(Snippet *record)
{
    const qsizetype index = indexOf(record);
    if (index < 0)
        return;
    m_indexAt[record->storeOrder()] = -1;
    m_records[size_t(index)] = nullptr;
    m_useCounts[size_t(index)] = 0;
    if (index < qsizetype(m_entries.size()))
        m_entries[size_t(index)].live = false;
    m_changed.remove(record);
    if (const auto other = m_otherIDOf.constFind(record); other != m_otherIDOf.constEnd()) {
        m_byOtherID.remove(other->id);
        m_otherIDOf.erase(other);
        return;
    }
    if (const std::optional<QUuid> written = uuidOfWrittenForm(record->uuid());
        written && m_byUuid.value(*written) == record) {
        m_byUuid.remove(*written);
        // A later record with the same UUID is known by it from now on.
        if (!m_byOtherID.isEmpty())
            m_identifiersStale = true;
    }
}

QString StoreMenuSnippetSource::objectIDOf(Snippet *record) const
{
    if (const auto other = m_otherIDOf.constFind(record); other != m_otherIDOf.constEnd())
        return other->id;
    return record->uuid();
}

bool StoreMenuSnippetSource::keepsItsIdentifier(Snippet *record) const
{
    const QString uuid = record->uuid();
    if (const auto other = m_otherIDOf.constFind(record); other != m_otherIDOf.constEnd())
        return other->uuid == uuid;
    const std::optional<QUuid> written = uuidOfWrittenForm(uuid);
    return written && m_byUuid.value(*written) == record;
}

qsizetype StoreMenuSnippetSource::indexOf(const Snippet *record) const
{
    const quint64 order = record->storeOrder();
    return order < m_indexAt.size() ? m_indexAt[order] : -1;
}

void StoreMenuSnippetSource::markStale()
{
    m_stale = true;
    m_restart = true;
    m_changed.clear();
    if (m_wanted)
        scheduleBatch();
}

void StoreMenuSnippetSource::scheduleBatch(int delayMs)
{
    if (m_batchScheduled)
        return;
    m_batchScheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_batchScheduled = false;
        // A store that went is not opened again from here: a waiting search
        // is answered as things are.
        if (m_stale && m_context)
            makeBatch();
        if (m_stale && m_context)
            scheduleBatch();
        else
            tellListMade();
    });
}

void StoreMenuSnippetSource::makeBatch()
{
    refreshIdentifiersIfStale();
    // Long texts take longer: a turn ends with its time, whatever the count.
    constexpr qsizetype entriesPerStep = 16;
    const QDeadlineTimer turnEnds(batchMilliseconds);
    for (qsizetype made = 0; m_stale && made < entriesPerBatch && !turnEnds.hasExpired(); made += entriesPerStep)
        makeEntries(entriesPerStep);
}

void StoreMenuSnippetSource::tellListMade()
{
    if (m_whenListMade)
        QTimer::singleShot(0, this, std::exchange(m_whenListMade, {}));
}

void StoreMenuSnippetSource::recordChanged(ManagedObject *record)
{
    if (record->entityKind() == EntityKind::Category) {
        // A folder's title and section show on the entries of its snippets.
        if (!m_restart)
            markStale();
        return;
    }
    if (record->entityKind() != EntityKind::Snippet || m_identifiersStale)
        return;
    auto *changed = static_cast<Snippet *>(record);
    const qsizetype index = indexOf(changed);
    if (index < 0) {
        if (changed->isDeleted())
            return;
        // A new snippet: it joins the identifiers, and the list once it is wanted.
        addIdentifier(changed);
        m_stale = true;
        if (m_wanted)
            scheduleBatch();
        return;
    }
    // A new UUID is a new identifier: the whole list follows.
    if (!changed->isDeleted() && !keepsItsIdentifier(changed)) {
        m_identifiersStale = true;
        markStale();
        return;
    }
    noteUseCount(changed, index);
    if (!m_restart)
        m_changed.insert(changed);
}

void StoreMenuSnippetSource::recordWillBeRemoved(ManagedObject *record)
{
    if (record->entityKind() == EntityKind::Category) {
        if (!m_restart)
            markStale();
        return;
    }
    if (record->entityKind() == EntityKind::Snippet && !m_identifiersStale)
        forgetRecord(static_cast<Snippet *>(record));
}

void StoreMenuSnippetSource::makeEntries(qsizetype count)
{
    if (m_restart) {
        m_entries.clear();
        m_ruledOut.clear();
        m_lastSearch.reset();
        SharedPackedTexts::shared().letGo(this);
        m_changed.clear();
        m_folders.clear();
        m_folderPlaceOf.clear();
        m_menuOrder.clear();
        m_menuOrderStale = true;
        m_entries.reserve(m_records.size());
        SharedPackedTexts::shared().reserve(m_indexAt.size());
        m_restart = false;
    }
    const size_t first = m_entries.size();
    const size_t end = count < 0 ? m_records.size() : std::min(m_records.size(), first + size_t(count));
    for (size_t index = first; index < end; ++index) {
        Snippet *record = m_records[index];
        m_entries.push_back(record && !record->isDeleted() ? entryFor(record) : Entry{});
    }
    if (m_entries.size() < m_records.size())
        return;
    m_stale = false;
    if (m_menuOrderStale) {
        sortMenuOrder();
        return;
    }
    // Snippets added to a made list take their places in its menu order.
    for (size_t index = first; index < m_entries.size(); ++index) {
        const qint32 rank = rankOf(m_entries[index]);
        const auto place
            = std::upper_bound(m_menuOrder.begin(), m_menuOrder.end(), rank,
                               [this](qint32 value, qint32 other) { return value < rankOf(m_entries[size_t(other)]); });
        m_menuOrder.insert(place, qint32(index));
    }
}

StoreMenuSnippetSource::Entry StoreMenuSnippetSource::entryFor(Snippet *record)
{
    Entry entry;
    entry.live = true;
    const MenuSearchFields::Folded folded
        = MenuSearchFields::fold(record->title(), record->abbreviation(), record->plainText());
    entry.texts = SharedPackedTexts::shared().keep(this, record->storeOrder(), folded.bytes);
    entry.bounds = folded.bounds;
    entry.foldedLatin1 = folded.foldedLatin1;
    entry.folder = folderOf(record);
    entry.inTrash = record->isInTrash();
    return entry;
}

qint32 StoreMenuSnippetSource::folderOf(Snippet *record)
{
    Category *folder = record->category();
    return folder && !folder->isDeleted() ? folderPlaceOf(folder) : -1;
}

qint32 StoreMenuSnippetSource::folderPlaceOf(Category *folder)
{
    if (const auto known = m_folderPlaceOf.constFind(folder); known != m_folderPlaceOf.constEnd())
        return *known;
    const auto place = qint32(m_folders.size());
    m_folders.append({folder->uuid(), folder->title(), static_cast<int>(folder->sourceType()), 0});
    m_folderPlaceOf.insert(folder, place);
    // A folder not seen yet: the ranks are made again with it.
    m_menuOrderStale = true;
    return place;
}

// Folders ranked by title as the menu orders them; equal titles share a rank.
void StoreMenuSnippetSource::rankFolders()
{
    std::vector<qint32> byTitle(size_t(m_folders.size()));
    std::iota(byTitle.begin(), byTitle.end(), 0);
    std::stable_sort(byTitle.begin(), byTitle.end(), [this](qint32 a, qint32 b) {
        return QString::compare(m_folders.at(a).title, m_folders.at(b).title) < 0;
    });
    qint32 rank = 0;
    for (size_t i = 0; i < byTitle.size(); ++i) {
        if (i > 0 && QString::compare(m_folders.at(byTitle[i - 1]).title, m_folders.at(byTitle[i]).title) != 0)
            ++rank;
        m_folders[byTitle[i]].rank = rank;
    }
}

qint32 StoreMenuSnippetSource::rankOf(const Entry &entry) const
{
    // No folder first.
    return entry.folder < 0 ? -1 : m_folders.at(entry.folder).rank;
}

void StoreMenuSnippetSource::sortMenuOrder()
{
    rankFolders();
    std::vector<qint32> ranks(m_entries.size());
    for (size_t index = 0; index < m_entries.size(); ++index)
        ranks[index] = rankOf(m_entries[index]);
    m_menuOrder.resize(m_entries.size());
    std::iota(m_menuOrder.begin(), m_menuOrder.end(), 0);
    std::stable_sort(m_menuOrder.begin(), m_menuOrder.end(),
                     [&ranks](qint32 a, qint32 b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
    m_menuOrderStale = false;
}

MenuSnippet StoreMenuSnippetSource::menuSnippet(const Entry &entry, Snippet *record) const
{
    MenuSnippet snippet = menuSnippetWithoutText(entry, record);
    snippet.contentString = record->plainTextWithoutMacroStrings();
    return snippet;
}

MenuSnippet StoreMenuSnippetSource::menuSnippetWithoutText(const Entry &entry, Snippet *record) const
{
    MenuSnippet snippet;
    snippet.objectID = objectIDOf(record);
    snippet.title = record->title();
    snippet.type = record->type();
    snippet.abbreviation = record->abbreviation();
    if (entry.folder >= 0) {
        const FolderPlace &folder = m_folders.at(entry.folder);
        snippet.categoryID = folder.id;
        snippet.categoryTitle = folder.title;
        snippet.categorySourceType = folder.sourceType;
    }
    snippet.inTrash = entry.inTrash;
    snippet.useCount = record->useCount();
    return snippet;
}

QList<MenuSnippet> StoreMenuSnippetSource::menuSnippets()
{
    refreshIfStale();
    QList<MenuSnippet> snippets;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (!m_entries[index].live)
            continue;
        snippets.append(menuSnippet(m_entries[index], m_records[index]));
        snippets.last().plainText = m_records[index]->plainText();
    }
    return snippets;
}

bool StoreMenuSnippetSource::accepts(const SnippetMenuFilter &filter, const Entry &entry) const
{
    static const QString noFolder;
    const FolderPlace *folder = entry.folder < 0 ? nullptr : &m_folders.at(entry.folder);
    return entry.live
        && filter.acceptsPlace(folder ? folder->id : noFolder, folder ? folder->sourceType : 0, entry.inTrash);
}

bool StoreMenuSnippetSource::matches(const SnippetMenuFilter &filter, const Entry &entry)
{
    return filter.matches(MenuSearchFields(m_reader.at(entry.texts), entry.bounds, entry.foldedLatin1));
}

bool StoreMenuSnippetSource::matchesUnlessRuledOut(const SnippetMenuFilter &filter, qint32 index)
{
    if (m_ruledOut[size_t(index)])
        return false;
    const bool found = matches(filter, m_entries[size_t(index)]);
    m_ruledOut[size_t(index)] = !found;
    return found;
}

std::vector<qint32> StoreMenuSnippetSource::found(const SnippetMenuFilter &filter)
{
    if (!filter.searches() || !m_lastSearch || !filter.narrows(*m_lastSearch))
        m_ruledOut.assign(m_entries.size(), false);
    else
        m_ruledOut.resize(m_entries.size(), false);
    m_lastSearch = filter;
    // The menu's order walks the folders one after another, and each
    // folder's snippets lie all over the kept texts: read in that order, the
    // texts would be decompressed again for every folder. The first entries
    // are read in the menu's order, since a term most snippets hold finds
    // the menu's fill among them; the rest a block of texts at a time.
    constexpr size_t readInMenuOrder = 1000;
    std::vector<qint32> shown;
    size_t walked = 0;
    for (; walked < m_menuOrder.size() && walked < readInMenuOrder; ++walked) {
        const Entry &entry = m_entries[size_t(m_menuOrder[walked])];
        if (accepts(filter, entry) && matchesUnlessRuledOut(filter, m_menuOrder[walked])) {
            shown.push_back(m_menuOrder[walked]);
            if (shown.size() == size_t(snippetMenuResultLimit))
                return shown;
        }
    }
    if (walked == m_menuOrder.size())
        return shown;
    std::vector<bool> unread(m_entries.size(), true);
    for (size_t place = 0; place < walked; ++place)
        unread[size_t(m_menuOrder[place])] = false;
    // Those ruled out are left out of the reading, so that their blocks of
    // texts are not decompressed; the rest are read a block at a time, on
    // several threads when there are many.
    std::vector<qint32> toRead;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        const Entry &entry = m_entries[index];
        if (unread[index] && !m_ruledOut[index] && accepts(filter, entry))
            toRead.push_back(qint32(index));
    }
    const std::vector<qint32> reading = PackedTextBlocks::inBlockOrder(
        toRead.size(), [this, &toRead](size_t at) { return size_t(m_entries[size_t(toRead[at])].texts.block); });
    std::vector<char> passed(toRead.size());
    SharedPackedTexts::shared().readInParallel(
        reading, [this, &toRead](qint32 at) { return m_entries[size_t(toRead[size_t(at)])].texts; },
        [this, &toRead, &filter, &passed](qint32 at, const char *texts) {
            const Entry &entry = m_entries[size_t(toRead[size_t(at)])];
            passed[size_t(at)] = filter.matches(MenuSearchFields(texts, entry.bounds, entry.foldedLatin1));
        });
    std::vector<bool> matched(m_entries.size());
    for (size_t at = 0; at < toRead.size(); ++at) {
        matched[size_t(toRead[at])] = passed[at] != 0;
        m_ruledOut[size_t(toRead[at])] = passed[at] == 0;
    }
    for (; walked < m_menuOrder.size() && shown.size() < size_t(snippetMenuResultLimit); ++walked) {
        if (matched[size_t(m_menuOrder[walked])])
            shown.push_back(m_menuOrder[walked]);
    }
    return shown;
}

QList<SnippetGroup> StoreMenuSnippetSource::searchMenu(const SnippetMenuQuery &query)
{
    refreshIfStale();
    if (m_menuOrderStale)
        sortMenuOrder();
    QList<MenuSnippet> found;
    for (const qint32 index : this->found(SnippetMenuFilter(query)))
        found.append(menuSnippet(m_entries[size_t(index)], m_records[size_t(index)]));
    QList<const MenuSnippet *> shown;
    for (const MenuSnippet &snippet : found)
        shown.append(&snippet);
    return groupSnippetMenuResults(shown);
}

bool StoreMenuSnippetSource::searchIsReady(std::function<void()> ready)
{
    if (!followContext())
        return true;
    m_wanted = true;
    // A batch in the key's own turn: a small library's list is made by it.
    if (m_stale)
        makeBatch();
    // While a search waits for the list, the next one waits too: the search
    // that follows the list's last batch gets a turn of its own.
    if (!m_stale && !m_whenListMade)
        return true;
    m_whenListMade = std::move(ready);
    if (m_stale)
        scheduleBatch();
    else
        tellListMade();
    return false;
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
        scheduleBatch(firstBatchAfterOpeningMilliseconds);
    // The most used live snippets, the earlier one first among equals: one
    // pass over the kept counts, and entries made for the shown ones alone.
    struct Used {
        qint32 count;
        size_t order;
    };
    const auto moreUsed
        = [](const Used &a, const Used &b) { return a.count != b.count ? a.count > b.count : a.order < b.order; };
    std::vector<Used> used;
    used.reserve(std::min(size_t(limit), m_useCounts.size()) + 1);
    for (size_t order = 0; order < m_useCounts.size(); ++order) {
        const qint32 count = m_useCounts[order];
        if (count <= 0 || (used.size() == size_t(limit) && !moreUsed({count, order}, used.back())))
            continue;
        used.insert(std::upper_bound(used.begin(), used.end(), Used{count, order}, moreUsed), Used{count, order});
        if (used.size() > size_t(limit))
            used.pop_back();
    }
    for (const Used &entry : used) {
        Snippet *record = m_records[entry.order];
        Entry popular;
        popular.folder = folderOf(record);
        popular.inTrash = record->isInTrash();
        result.append(menuSnippetWithoutText(popular, record));
    }
    return result;
}

QString StoreMenuSnippetSource::contentString(const QString &objectID)
{
    Snippet *record = snippet(objectID);
    return record ? record->plainTextWithoutMacroStrings() : QString();
}

Snippet *StoreMenuSnippetSource::snippet(const QString &objectID)
{
    // The identifiers alone: a pick from Most Popular makes no list.
    refreshIdentifiersIfStale();
    Snippet *record = nullptr;
    if (const std::optional<QUuid> written = uuidOfWrittenForm(objectID))
        record = m_byUuid.value(*written);
    if (!record)
        record = m_byOtherID.value(objectID);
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
    InsertableSnippet insertable;
    // Decoded for this insertion by the engine, away from the window's
    // thread, into a document of its own: the record's cached text, which
    // only this thread may touch, is neither made nor copied for it.
    insertable.makeText = record->attributedStringTextMaker();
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
