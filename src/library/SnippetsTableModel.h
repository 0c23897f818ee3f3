#pragma once

#include "library/SnippetFetchRequest.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class Snippet;
class ManagedObject;
class ManagedObjectContext;

// The rows of one snippet list: the snippets of a category or folder that
// the search lets through, in the chosen order, live from the store's
// context. A change of a record (an edit here, a merge from another process)
// moves, inserts or removes only its own row, gathered once per turn of the
// event loop; a new search filters the category's ordered rows again in one
// reset, a new order sorts them again.
class SnippetsTableModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SnippetRole = Qt::UserRole + 1,
        AbbreviationRole,
        TypeRole,
        FolderTitleRole,
        DeletionDateRole,
        UseCountRole,
    };

    SnippetsTableModel(ManagedObjectContext *context, CategoryType category, Category *folder,
                       QObject *parent = nullptr);

    CategoryType category() const { return m_request.category; }
    Category *folder() const { return m_request.folder; }

    // The predicate's search part; a blank text filters nothing. Rows kept
    // against the search (keepListed) go with it. A search that reads many
    // rows runs on another thread: the rows stay as they are, usable, until
    // its result comes back (a later search drops it), then change in one
    // reset.
    void setSearch(const std::optional<QString> &text, qint64 scopes);
    // A search runs in the background; its rows are not shown yet.
    bool searchIsRunning() const { return m_searchRunning.has_value(); }
    // Searches that read at least this many rows run in the background.
    static constexpr size_t kRowsSearchedInTheBackground = 5000;
    // Another such threshold (tests), or the default for 0.
    static void setRowsSearchedInTheBackgroundForTesting(size_t rows);
    // The snippets being worked on (the selection): an edit that makes one of
    // them stop matching the search leaves its row in place, so that the
    // snippet stays selected and in the editor while the user types on. Its
    // row goes once another set is kept or the search changes.
    void keepListed(const QSet<Snippet *> &snippets);
    // The rows that match the search, without those kept against it.
    int matchingRowCount() const { return rowCount() - int(m_keptAgainstSearch.size()); }
    void setOrdering(SnippetSortOption option, bool ascending);
    const SnippetOrdering &ordering() const { return m_ordering; }

    Snippet *snippetAt(int row) const;
    // -1 when the snippet is not listed.
    int rowOf(const Snippet *snippet) const;
    QList<Snippet *> snippets() const;
    // The rows of those snippets that are listed, in order, found in one pass.
    QList<int> rowsOf(const QSet<Snippet *> &snippets) const;

    // Applies the changes gathered since the last turn at once (tests, benchmarks).
    void processPendingChanges();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Rows leave as the snippets' drag data (LibraryServices::dragData).
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    struct Row {
        Snippet *snippet;
        SnippetOrdering::Key key;
    };

    void refetch();
    void scheduleProcessing();
    void filterRows();
    // One flag per category row: whether `search` finds its snippet.
    std::vector<bool> rowsFound(const SnippetSearch &search);
    // The category rows (by index) that `search` has to read: all, or
    // those a broader recent search found; none when a recent search found
    // the same (rowsFound answers it at once).
    std::optional<std::vector<qint32>> rowsToRead(const SnippetSearch &search) const;
    // Where the fields of those rows' snippets are kept (folded first where they are not).
    FoldedSnippetTexts::KeptFields keptFieldsOf(const std::vector<qint32> &rows);
    void remember(const SnippetSearch &search, const std::vector<qint32> &read, const std::vector<char> &found);
    // Starts `search` on another thread when it reads many rows; false when
    // it is done on this one.
    bool startInTheBackground(const SnippetSearch &search);
    void backgroundSearchEnded(quint64 run, quint64 rowsVersion, const SnippetSearch &search,
                               const std::vector<qint32> &read, const std::optional<std::vector<char>> &found);
    void applySearch(std::optional<SnippetSearch> search);
    void recordChanged(ManagedObject *record);
    void recordWillBeRemoved(ManagedObject *record);
    void updateCategoryRows(const QSet<Snippet *> &changed);
    void insertArrivingRows(std::vector<Row> arriving);
    // The shown rows: without a search they are the category's own (m_rows
    // stays empty), with one a filtered copy.
    std::vector<Row> &shownRows() { return m_rowsAreCategoryRows ? m_categoryRows : m_rows; }
    const std::vector<Row> &shownRows() const { return m_rowsAreCategoryRows ? m_categoryRows : m_rows; }
    QSet<const Snippet *> &listed() { return m_rowsAreCategoryRows ? m_inCategory : m_listed; }
    const QSet<const Snippet *> &listed() const { return m_rowsAreCategoryRows ? m_inCategory : m_listed; }
    // The shown rows, also while arriving rows go in.
    size_t shownRowCount() const { return shownRows().size() + (m_rowsAhead.size() - m_firstRowAhead); }
    const Row &shownRow(size_t row) const;
    void sortRows(std::vector<Row> &rows) const;
    // Merges the arriving rows (in any order) into `rows` (in order).
    void mergeRows(std::vector<Row> &rows, std::vector<Row> arriving) const;
    int insertionRow(const std::vector<Row> &rows, const SnippetOrdering::Key &key) const;
    void removeRow(int row);
    void updateRow(int row, Snippet *snippet);
    void removeListedRows(const QSet<Snippet *> &leaving);
    void updateListedRows(const QSet<Snippet *> &changed);
    void reorderRows(const std::vector<int> &order);

    QPointer<ManagedObjectContext> m_context;
    SnippetFetchRequest m_request;
    SnippetOrdering m_ordering;
    // Every snippet of the category in order, kept in step with the store,
    // so that a search keystroke only filters it and never sorts.
    std::vector<Row> m_categoryRows;
    QSet<const Snippet *> m_inCategory;
    // The rows shown: those of the category that the search lets through.
    // Without a search (the usual case, with every snippet listed) they are
    // m_categoryRows itself, and m_rows and m_listed are empty: a copy would
    // take megabytes for a big library.
    bool m_rowsAreCategoryRows = false;
    std::vector<Row> m_rows;
    // While arriving rows go in, the shown rows not yet passed wait here
    // after m_rows (from m_firstRowAhead): each row moves once, however many
    // runs the arriving rows make.
    std::vector<Row> m_rowsAhead;
    size_t m_firstRowAhead = 0;
    QSet<const Snippet *> m_listed;
    QSet<Snippet *> m_kept;
    // The listed rows that the search leaves out, shown because they are kept.
    QSet<Snippet *> m_keptAgainstSearch;
    QSet<Snippet *> m_pending;
    bool m_processScheduled = false;
    // What the last searches found, most recent first, while the category's
    // rows and their snippets stay as they were: a term typed on is looked
    // for only among the rows its start found, and a term met again (a
    // letter taken back) is not looked for at all.
    struct RecentSearch {
        SnippetSearch search;
        std::vector<bool> found;
        size_t foundCount = 0;
    };
    static constexpr size_t kRecentSearchesKept = 8;
    std::vector<RecentSearch> m_recentSearches;
    // The search running in the background, whose rows are awaited.
    std::optional<SnippetSearch> m_searchRunning;
    // Counts the searches set: a background result is of use only to the
    // latest. Shared with the threads, so that one that starts late skips
    // a search already overtaken.
    std::shared_ptr<std::atomic<quint64>> m_latestSearch = std::make_shared<std::atomic<quint64>>(0);
    // Counts the changes of the category's rows and their snippets: a
    // background result read from rows since changed is read again.
    quint64 m_rowsVersion = 0;
};
