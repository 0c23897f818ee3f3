#pragma once

#include "library/SnippetFetchRequest.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>

#include <vector>

class HSSnippet;
class ManagedObject;
class ManagedObjectContext;

// The rows of one snippet list: the snippets of a category or folder that
// the search lets through, in the chosen order, live from the store's
// context. A change of a record (an edit here, a merge from another process)
// moves, inserts or removes only its own row, gathered once per turn of the
// event loop; a new search or order re-evaluates the rows in one reset.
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

    SnippetsTableModel(ManagedObjectContext *context, CategoryType category, HSCategory *folder,
                       QObject *parent = nullptr);

    CategoryType category() const { return m_request.category; }
    HSCategory *folder() const { return m_request.folder; }

    // The predicate's search part; a blank text filters nothing.
    void setSearch(const std::optional<QString> &text, qint64 scopes);
    void setOrdering(SnippetSortOption option, bool ascending);
    const SnippetOrdering &ordering() const { return m_ordering; }

    HSSnippet *snippetAt(int row) const;
    // -1 when the snippet is not listed.
    int rowOf(const HSSnippet *snippet) const;
    QList<HSSnippet *> snippets() const;
    // The rows of those snippets that are listed, in order, found in one pass.
    QList<int> rowsOf(const QSet<HSSnippet *> &snippets) const;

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
        HSSnippet *snippet;
        SnippetOrdering::Key key;
    };

    void refetch();
    void recordChanged(ManagedObject *record);
    void recordWillBeRemoved(ManagedObject *record);
    void insertArrivingRows(std::vector<Row> arriving);
    int insertionRow(const SnippetOrdering::Key &key) const;
    void removeRow(int row);
    void updateRow(int row, HSSnippet *snippet);

    QPointer<ManagedObjectContext> m_context;
    SnippetFetchRequest m_request;
    SnippetOrdering m_ordering;
    std::vector<Row> m_rows;
    QSet<const HSSnippet *> m_listed;
    QSet<HSSnippet *> m_pending;
    bool m_processScheduled = false;
};
