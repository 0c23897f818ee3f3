#include "library/SnippetsTableModel.h"

#include "library/FoldedSnippetTexts.h"
#include "library/LibraryServices.h"
#include "platform/Log.h"
#include "store/Category.h"
#include "store/DragTypes.h"
#include "store/ManagedObjectContext.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {

// Up to this many changed rows move one by one; more (an import) are merged in one pass.
constexpr size_t kMostRowsPlacedOneByOne = 32;

size_t rowsSearchedInTheBackground = SnippetsTableModel::kRowsSearchedInTheBackground;

// The thread that runs the searches of every list, one after the other: a
// search overtaken by a later key before it starts is skipped.
QThreadPool &searchThread()
{
    // Never destroyed: a search may still run while static objects go at exit.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace

SnippetsTableModel::SnippetsTableModel(ManagedObjectContext *context, CategoryType category, Category *folder,
                                       QObject *parent)
    : QAbstractListModel(parent)
    , m_context(context)
    , m_ordering(category, SettingsController::shared().snippetsSortOption(),
                 SettingsController::shared().ascendingSnippetSortation())
{
    m_request.category = category;
    m_request.folder = folder;
    if (category == CategoryType::Folder && !folder)
        Log::warning("vsefsgUj", QStringLiteral("no category for .Folder CategoryType"));
    if (context) {
        FoldedSnippetTexts::shared().follow(context);
        connect(context, &ManagedObjectContext::recordChanged, this, &SnippetsTableModel::recordChanged);
        connect(context, &ManagedObjectContext::recordWillBeRemoved, this, &SnippetsTableModel::recordWillBeRemoved);
    }
    refetch();
}

void SnippetsTableModel::setRowsSearchedInTheBackgroundForTesting(size_t rows)
{
    rowsSearchedInTheBackground = rows > 0 ? rows : kRowsSearchedInTheBackground;
}

void SnippetsTableModel::setSearch(const std::optional<QString> &text, qint64 scopes)
{
    // Snippets changed since: what the last searches found may no longer hold.
    if (!m_pending.isEmpty())
        m_recentSearches.clear();
    // A search still running is of no use any more.
    ++*m_latestSearch;
    m_searchRunning.reset();
    std::optional<SnippetSearch> search = SnippetSearch::make(text, scopes);
    if (search && startInTheBackground(*search))
        return;
    applySearch(std::move(search));
}

void SnippetsTableModel::applySearch(std::optional<SnippetSearch> search)
{
    m_request.search = std::move(search);
    beginResetModel();
    filterRows();
    endResetModel();
}

bool SnippetsTableModel::startInTheBackground(const SnippetSearch &search)
{
    std::optional<std::vector<qint32>> read = rowsToRead(search);
    if (!read || read->size() < rowsSearchedInTheBackground)
        return false;
    // Taken here, where the records live; only the kept texts are read there.
    FoldedSnippetTexts::KeptFields fields = keptFieldsOf(*read);
    m_searchRunning = search;
    const quint64 run = *m_latestSearch;
    searchThread().start([list = QPointer<SnippetsTableModel>(this), latest = m_latestSearch, run,
                          rowsVersion = m_rowsVersion, search, read = std::move(*read),
                          fields = std::move(fields)] {
        if (*latest != run)
            return;
        std::optional<std::vector<char>> found
            = FoldedSnippetTexts::whichPass(fields, [&search](const auto &field) { return search.matches(field); });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [list, run, rowsVersion, search, read, found = std::move(found)] {
                if (list)
                    list->backgroundSearchEnded(run, rowsVersion, search, read, found);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SnippetsTableModel::backgroundSearchEnded(quint64 run, quint64 rowsVersion, const SnippetSearch &search,
                                               const std::vector<qint32> &read,
                                               const std::optional<std::vector<char>> &found)
{
    if (run != *m_latestSearch || !m_searchRunning)
        return;
    m_searchRunning.reset();
    // Rows or snippets changed meanwhile (or the kept texts were freed): the
    // result may not hold for them, and the search is made again here.
    if (!m_pending.isEmpty())
        m_recentSearches.clear();
    else if (rowsVersion == m_rowsVersion && found)
        remember(search, read, *found);
    applySearch(search);
}

void SnippetsTableModel::keepListed(const QSet<Snippet *> &snippets)
{
    // Rows no longer kept are looked at again with the next changes, out of
    // the selection change that let them go.
    for (Snippet *snippet : std::as_const(m_keptAgainstSearch)) {
        if (!snippets.contains(snippet))
            m_pending.insert(snippet);
    }
    m_kept = snippets;
    if (!m_pending.isEmpty())
        scheduleProcessing();
}

void SnippetsTableModel::setOrdering(SnippetSortOption option, bool ascending)
{
    if (option == m_ordering.option() && ascending == m_ordering.ascending())
        return;
    m_ordering = SnippetOrdering(m_request.category, option, ascending);
    // The same rows in another order: persistent indexes (the selection) follow them.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<Snippet *> snippetsBefore;
    for (const QModelIndex &index : before)
        snippetsBefore << snippetAt(index.row());
    for (Row &row : m_categoryRows)
        row.key = m_ordering.keyOf(row.snippet);
    sortRows(m_categoryRows);
    ++m_rowsVersion;
    m_recentSearches.clear();
    if (!m_rowsAreCategoryRows) {
        std::vector<Row> rows;
        rows.reserve(m_rows.size());
        for (const Row &row : m_categoryRows) {
            if (m_listed.contains(row.snippet))
                rows.push_back(row);
        }
        m_rows = std::move(rows);
    }
    // The new rows of the persistent indexes, found in one pass however many there are.
    QHash<const Snippet *, int> newRows;
    newRows.reserve(snippetsBefore.size());
    for (const Snippet *snippet : std::as_const(snippetsBefore))
        newRows.insert(snippet, -1);
    const std::vector<Row> &rows = shownRows();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (const auto found = newRows.find(rows[row].snippet); found != newRows.end())
            *found = int(row);
    }
    QModelIndexList after;
    after.reserve(snippetsBefore.size());
    for (const Snippet *snippet : std::as_const(snippetsBefore))
        after << index(newRows.value(snippet));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SnippetsTableModel::refetch()
{
    ++m_rowsVersion;
    m_recentSearches.clear();
    m_categoryRows.clear();
    m_inCategory.clear();
    m_pending.clear();
    if (const ManagedObjectContext *context = m_context.data()) {
        const std::vector<ManagedObject *> &records = context->registeredObjects(EntityKind::Snippet);
        m_categoryRows.reserve(records.size());
        for (ManagedObject *record : records) {
            auto *snippet = static_cast<Snippet *>(record);
            if (m_request.inCategory(snippet))
                m_categoryRows.push_back({snippet, m_ordering.keyOf(snippet)});
        }
        sortRows(m_categoryRows);
        m_inCategory.reserve(qsizetype(m_categoryRows.size()));
        for (const Row &row : m_categoryRows)
            m_inCategory.insert(row.snippet);
    }
    filterRows();
}

// The category's rows are in order already: the search only leaves some out.
void SnippetsTableModel::filterRows()
{
    m_rows.clear();
    m_listed.clear();
    m_keptAgainstSearch.clear();
    m_rowsAreCategoryRows = !m_request.search;
    if (m_rowsAreCategoryRows) {
        // A new empty vector, so that its memory goes (`= {}` would only clear it).
        m_rows = std::vector<Row>();
        return;
    }
    const std::vector<bool> found = rowsFound(*m_request.search);
    // Room for every row at once, kept from one keystroke to the next.
    m_rows.reserve(m_categoryRows.size());
    for (size_t index = 0; index < m_categoryRows.size(); ++index) {
        if (found[index])
            m_rows.push_back(m_categoryRows[index]);
    }
    m_listed.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        m_listed.insert(row.snippet);
}

std::optional<std::vector<qint32>> SnippetsTableModel::rowsToRead(const SnippetSearch &search) const
{
    // A search met again finds what it found; a narrower one looks among
    // what the narrowest search it narrows found.
    const RecentSearch *broader = nullptr;
    for (const RecentSearch &recent : m_recentSearches) {
        if (recent.search.findsTheSameAs(search))
            return std::nullopt;
        if (search.narrows(recent.search) && (!broader || recent.foundCount < broader->foundCount))
            broader = &recent;
    }
    std::vector<qint32> read;
    read.reserve(broader ? broader->foundCount : m_categoryRows.size());
    for (size_t index = 0; index < m_categoryRows.size(); ++index) {
        if (!broader || broader->found[index])
            read.push_back(qint32(index));
    }
    return read;
}

FoldedSnippetTexts::KeptFields SnippetsTableModel::keptFieldsOf(const std::vector<qint32> &rows)
{
    return FoldedSnippetTexts::shared().keptFieldsOf(
        rows.size(), [this, &rows](size_t index) { return m_categoryRows[size_t(rows[index])].snippet; },
        [this, &rows](size_t index) { return m_categoryRows[size_t(rows[index])].key.storeOrder; });
}

void SnippetsTableModel::remember(const SnippetSearch &search, const std::vector<qint32> &read,
                                  const std::vector<char> &found)
{
    RecentSearch made{search, std::vector<bool>(m_categoryRows.size()), 0};
    for (size_t index = 0; index < read.size(); ++index) {
        if (found[index]) {
            made.found[size_t(read[index])] = true;
            ++made.foundCount;
        }
    }
    if (m_recentSearches.size() == kRecentSearchesKept)
        m_recentSearches.pop_back();
    m_recentSearches.insert(m_recentSearches.begin(), std::move(made));
}

std::vector<bool> SnippetsTableModel::rowsFound(const SnippetSearch &search)
{
    const std::optional<std::vector<qint32>> read = rowsToRead(search);
    if (read) {
        remember(search, *read, *FoldedSnippetTexts::whichPass(keptFieldsOf(*read), [&search](const auto &fields) {
            return search.matches(fields);
        }));
        return m_recentSearches.front().found;
    }
    const auto same = std::find_if(m_recentSearches.begin(), m_recentSearches.end(),
                                   [&search](const RecentSearch &recent) { return recent.search.findsTheSameAs(search); });
    std::rotate(m_recentSearches.begin(), same, same + 1);
    return m_recentSearches.front().found;
}

void SnippetsTableModel::sortRows(std::vector<Row> &rows) const
{
    std::sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) { return m_ordering.less(a.key, b.key); });
}

void SnippetsTableModel::mergeRows(std::vector<Row> &rows, std::vector<Row> arriving) const
{
    const auto less = [this](const Row &a, const Row &b) { return m_ordering.less(a.key, b.key); };
    std::sort(arriving.begin(), arriving.end(), less);
    std::vector<Row> merged;
    merged.reserve(rows.size() + arriving.size());
    std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
               std::make_move_iterator(arriving.begin()), std::make_move_iterator(arriving.end()),
               std::back_inserter(merged), less);
    rows = std::move(merged);
}

void SnippetsTableModel::recordChanged(ManagedObject *record)
{
    if (record->entityKind() == EntityKind::Category) {
        // A folder's title shows on the rows of its snippets.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {FolderTitleRole});
        return;
    }
    if (record->entityKind() != EntityKind::Snippet)
        return;
    ++m_rowsVersion;
    m_pending.insert(static_cast<Snippet *>(record));
    scheduleProcessing();
}

void SnippetsTableModel::scheduleProcessing()
{
    if (m_processScheduled)
        return;
    m_processScheduled = true;
    QTimer::singleShot(0, this, &SnippetsTableModel::processPendingChanges);
}

void SnippetsTableModel::recordWillBeRemoved(ManagedObject *record)
{
    if (record->entityKind() != EntityKind::Snippet)
        return;
    auto *snippet = static_cast<Snippet *>(record);
    ++m_rowsVersion;
    m_pending.remove(snippet);
    m_kept.remove(snippet);
    if (m_inCategory.contains(snippet))
        m_recentSearches.clear();
    // Shown, the category's row goes with the shown one.
    if (!m_rowsAreCategoryRows && m_inCategory.remove(snippet))
        std::erase_if(m_categoryRows, [snippet](const Row &row) { return row.snippet == snippet; });
    if (listed().contains(snippet))
        removeRow(rowOf(snippet));
}

void SnippetsTableModel::processPendingChanges()
{
    m_processScheduled = false;
    const QSet<Snippet *> pending = std::exchange(m_pending, {});
    // A context that went took its records along without telling each one.
    if (!m_context)
        return;
    if (!pending.isEmpty())
        m_recentSearches.clear();
    // Without a search the category's rows are the shown ones: they change
    // below, each change signalled.
    if (!m_rowsAreCategoryRows)
        updateCategoryRows(pending);
    std::vector<Row> arriving;
    QSet<Snippet *> leaving;
    QSet<Snippet *> staying;
    for (Snippet *snippet : pending) {
        const bool listed = this->listed().contains(snippet);
        const bool inCategory = m_rowsAreCategoryRows ? m_request.inCategory(snippet) : m_inCategory.contains(snippet);
        const bool matches = !m_request.search || m_request.search->matches(snippet);
        // A kept row stays while it is in the category, whatever its text says now.
        const bool keptAgainstSearch = listed && inCategory && !matches && m_kept.contains(snippet);
        if (keptAgainstSearch)
            m_keptAgainstSearch.insert(snippet);
        else
            m_keptAgainstSearch.remove(snippet);
        const bool belongs = inCategory && (matches || keptAgainstSearch);
        if (listed && !belongs)
            leaving.insert(snippet);
        else if (listed)
            staying.insert(snippet);
        else if (belongs)
            arriving.push_back(Row{snippet, m_ordering.keyOf(snippet)});
    }
    if (size_t(leaving.size() + staying.size()) <= kMostRowsPlacedOneByOne) {
        for (Snippet *snippet : std::as_const(leaving))
            removeRow(rowOf(snippet));
        for (Snippet *snippet : std::as_const(staying))
            updateRow(rowOf(snippet), snippet);
    } else {
        removeListedRows(leaving);
        updateListedRows(staying);
    }
    insertArrivingRows(std::move(arriving));
}

// Many listed rows changed at once (an import, a move of thousands): each is
// found in one pass over the rows, never looked up one by one.
void SnippetsTableModel::removeListedRows(const QSet<Snippet *> &leaving)
{
    std::vector<Row> &rows = shownRows();
    if (leaving.isEmpty())
        return;
    // The leaving rows gather at the end in one layout change, which keeps
    // the persistent indexes (the selection) on the other rows, and go from
    // there together.
    std::vector<int> order;
    order.reserve(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        if (!leaving.contains(rows[row].snippet))
            order.push_back(int(row));
    }
    const int kept = int(order.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        if (leaving.contains(rows[row].snippet))
            order.push_back(int(row));
    }
    reorderRows(order);
    beginRemoveRows({}, kept, int(rows.size()) - 1);
    for (auto row = rows.begin() + kept; row != rows.end(); ++row) {
        listed().remove(row->snippet);
        m_keptAgainstSearch.remove(row->snippet);
    }
    rows.erase(rows.begin() + kept, rows.end());
    endRemoveRows();
}

void SnippetsTableModel::updateListedRows(const QSet<Snippet *> &changed)
{
    std::vector<Row> &rows = shownRows();
    if (changed.isEmpty())
        return;
    // Rows whose place in the order changed move in one layout change, merged
    // back among the others; every changed row is drawn again.
    std::vector<int> unmoved;
    std::vector<int> moved;
    unmoved.reserve(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        Row &current = rows[row];
        if (changed.contains(current.snippet)) {
            SnippetOrdering::Key key = m_ordering.keyOf(current.snippet);
            const bool moves = !m_ordering.sameKey(current.key, key);
            current.key = std::move(key);
            if (moves) {
                moved.push_back(int(row));
                continue;
            }
        }
        unmoved.push_back(int(row));
    }
    if (!moved.empty()) {
        const auto less
            = [this, &rows](int a, int b) { return m_ordering.less(rows[size_t(a)].key, rows[size_t(b)].key); };
        std::stable_sort(moved.begin(), moved.end(), less);
        std::vector<int> order;
        order.reserve(rows.size());
        std::merge(unmoved.begin(), unmoved.end(), moved.begin(), moved.end(), std::back_inserter(order), less);
        reorderRows(order);
    }
    int first = int(rows.size());
    int last = -1;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (changed.contains(rows[row].snippet)) {
            first = std::min(first, int(row));
            last = int(row);
        }
    }
    if (last >= 0)
        Q_EMIT dataChanged(index(first), index(last));
}

// `order` holds the present row of each row in its new place.
void SnippetsTableModel::reorderRows(const std::vector<int> &order)
{
    std::vector<Row> &rows = shownRows();
    Q_EMIT layoutAboutToBeChanged();
    std::vector<int> newRowOf(order.size());
    std::vector<Row> reordered;
    reordered.reserve(order.size());
    for (size_t row = 0; row < order.size(); ++row) {
        newRowOf[size_t(order[row])] = int(row);
        reordered.push_back(std::move(rows[size_t(order[row])]));
    }
    rows = std::move(reordered);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &previous : before)
        after << index(newRowOf[size_t(previous.row())]);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

// The category's rows follow the changed snippets, unseen: each leaves and,
// while it still belongs, comes back at its place; a few one by one, many (an
// import) in one pass.
void SnippetsTableModel::updateCategoryRows(const QSet<Snippet *> &changed)
{
    std::vector<Row> arriving;
    arriving.reserve(size_t(changed.size()));
    for (Snippet *snippet : changed) {
        if (m_request.inCategory(snippet))
            arriving.push_back(Row{snippet, m_ordering.keyOf(snippet)});
    }
    if (changed.size() <= qsizetype(kMostRowsPlacedOneByOne)) {
        for (Snippet *snippet : changed) {
            if (!m_inCategory.remove(snippet))
                continue;
            const auto found = std::find_if(m_categoryRows.begin(), m_categoryRows.end(),
                                            [snippet](const Row &row) { return row.snippet == snippet; });
            if (found != m_categoryRows.end())
                m_categoryRows.erase(found);
        }
        for (Row &arrival : arriving) {
            m_inCategory.insert(arrival.snippet);
            const int row = insertionRow(m_categoryRows, arrival.key);
            m_categoryRows.insert(m_categoryRows.begin() + row, std::move(arrival));
        }
        return;
    }
    std::erase_if(m_categoryRows, [&changed](const Row &row) { return changed.contains(row.snippet); });
    for (Snippet *snippet : changed)
        m_inCategory.remove(snippet);
    for (const Row &arrival : arriving)
        m_inCategory.insert(arrival.snippet);
    mergeRows(m_categoryRows, std::move(arriving));
}

// The arriving rows go in as one range insertion per run of neighbours, so
// that the persistent indexes (the selection, the current row) stay on their
// rows; the shown rows and the new ones are merged in one pass.
void SnippetsTableModel::insertArrivingRows(std::vector<Row> arriving)
{
    if (arriving.empty())
        return;
    std::vector<Row> &rows = shownRows();
    const auto less = [this](const Row &a, const Row &b) { return m_ordering.less(a.key, b.key); };
    std::sort(arriving.begin(), arriving.end(), less);
    m_rowsAhead = std::exchange(rows, {});
    m_firstRowAhead = 0;
    rows.reserve(m_rowsAhead.size() + arriving.size());
    const auto passRowsBefore = [&](const Row *arrival) {
        while (m_firstRowAhead < m_rowsAhead.size() && (!arrival || !less(*arrival, m_rowsAhead[m_firstRowAhead])))
            rows.push_back(std::move(m_rowsAhead[m_firstRowAhead++]));
    };
    for (size_t next = 0; next < arriving.size();) {
        passRowsBefore(&arriving[next]);
        size_t end = next + 1;
        while (end < arriving.size()
               && (m_firstRowAhead == m_rowsAhead.size() || less(arriving[end], m_rowsAhead[m_firstRowAhead])))
            ++end;
        const int first = int(rows.size());
        beginInsertRows({}, first, first + int(end - next) - 1);
        for (; next < end; ++next) {
            listed().insert(arriving[next].snippet);
            rows.push_back(std::move(arriving[next]));
        }
        endInsertRows();
    }
    passRowsBefore(nullptr);
    // A new empty vector, so that the former array's memory goes (`= {}`
    // would only clear it and keep its room).
    m_rowsAhead = std::vector<Row>();
    m_firstRowAhead = 0;
}

const SnippetsTableModel::Row &SnippetsTableModel::shownRow(size_t row) const
{
    const std::vector<Row> &rows = shownRows();
    return row < rows.size() ? rows[row] : m_rowsAhead[m_firstRowAhead + row - rows.size()];
}

QList<int> SnippetsTableModel::rowsOf(const QSet<Snippet *> &snippets) const
{
    QList<int> rows;
    if (snippets.isEmpty())
        return rows;
    for (size_t row = 0; row < shownRowCount(); ++row) {
        if (snippets.contains(shownRow(row).snippet))
            rows << int(row);
    }
    return rows;
}

int SnippetsTableModel::insertionRow(const std::vector<Row> &rows, const SnippetOrdering::Key &key) const
{
    const auto position = std::lower_bound(rows.begin(), rows.end(), key, [this](const Row &row, const auto &wanted) {
        return m_ordering.less(row.key, wanted);
    });
    return int(position - rows.begin());
}

void SnippetsTableModel::removeRow(int row)
{
    std::vector<Row> &rows = shownRows();
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    listed().remove(rows[size_t(row)].snippet);
    m_keptAgainstSearch.remove(rows[size_t(row)].snippet);
    rows.erase(rows.begin() + row);
    endRemoveRows();
}

// A listed snippet changed: it moves when its place in the order changed
// (a move keeps it selected), otherwise its row is drawn again.
void SnippetsTableModel::updateRow(int row, Snippet *snippet)
{
    std::vector<Row> &rows = shownRows();
    SnippetOrdering::Key key = m_ordering.keyOf(snippet);
    if (!m_ordering.sameKey(rows[size_t(row)].key, key)) {
        Row moving = rows[size_t(row)];
        rows.erase(rows.begin() + row);
        const int target = insertionRow(rows, key);
        rows.insert(rows.begin() + row, moving);
        if (target != row) {
            // In the coordinates before the move, a row going down lands after its target.
            beginMoveRows({}, row, row, {}, target > row ? target + 1 : target);
            rows.erase(rows.begin() + row);
            moving.key = std::move(key);
            rows.insert(rows.begin() + target, std::move(moving));
            endMoveRows();
            return;
        }
        rows[size_t(row)].key = std::move(key);
    }
    Q_EMIT dataChanged(index(row), index(row));
}

Snippet *SnippetsTableModel::snippetAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return shownRow(size_t(row)).snippet;
}

int SnippetsTableModel::rowOf(const Snippet *snippet) const
{
    if (!listed().contains(snippet))
        return -1;
    for (size_t row = 0; row < shownRowCount(); ++row) {
        if (shownRow(row).snippet == snippet)
            return int(row);
    }
    return -1;
}

QList<Snippet *> SnippetsTableModel::snippets() const
{
    QList<Snippet *> result;
    result.reserve(qsizetype(shownRowCount()));
    for (size_t row = 0; row < shownRowCount(); ++row)
        result << shownRow(row).snippet;
    return result;
}

int SnippetsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shownRowCount());
}

QVariant SnippetsTableModel::data(const QModelIndex &index, int role) const
{
    Snippet *snippet = snippetAt(index.row());
    if (!snippet)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return snippet->title();
    case SnippetRole:
        return QVariant::fromValue<ManagedObject *>(snippet);
    case AbbreviationRole:
        return snippet->abbreviation();
    case TypeRole:
        return int(snippet->type());
    case FolderTitleRole:
        return snippet->category() ? QVariant(snippet->category()->title()) : QVariant();
    case DeletionDateRole:
        return snippet->deletionDate();
    case UseCountRole:
        return snippet->useCount();
    default:
        return {};
    }
}

bool SnippetsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Snippet *snippet = snippetAt(index.row());
    if (!snippet)
        return false;
    if (role == Qt::EditRole) {
        // An unchanged title stores nothing; an empty one brings back the generated title.
        const QString title = value.toString();
        if (title == snippet->title())
            return false;
        snippet->applyTitle(title);
        return true;
    }
    if (role == AbbreviationRole) {
        const QString abbreviation = value.toString();
        if (abbreviation == snippet->abbreviation())
            return false;
        snippet->setAbbreviation(abbreviation);
        return true;
    }
    return false;
}

Qt::ItemFlags SnippetsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> SnippetsTableModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(SnippetRole, "snippet");
    names.insert(AbbreviationRole, "abbreviation");
    names.insert(TypeRole, "type");
    names.insert(FolderTitleRole, "folderTitle");
    names.insert(DeletionDateRole, "deletionDate");
    names.insert(UseCountRole, "useCount");
    return names;
}

QStringList SnippetsTableModel::mimeTypes() const
{
    return {DragTypes::snippet, QStringLiteral("text/uri-list")};
}

QMimeData *SnippetsTableModel::mimeData(const QModelIndexList &indexes) const
{
    QList<Snippet *> dragged;
    for (const QModelIndex &index : indexes) {
        if (Snippet *snippet = snippetAt(index.row()); snippet && !dragged.contains(snippet))
            dragged << snippet;
    }
    return dragged.isEmpty() ? nullptr : LibraryServices::current().dragData(dragged);
}

Qt::DropActions SnippetsTableModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}
