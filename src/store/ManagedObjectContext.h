#pragma once

#include "store/EntityDescription.h"
#include "store/StoreHistory.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <array>
#include <map>
#include <memory>
#include <vector>

class AbbreviationIndex;
class ManagedObject;
class Snippet;
class SnippetCounts;
class ObjectStore;

// The main-thread context: an identity map of the store's records, loaded
// whole at open (blobs on first read), with change tracking. Fetches answer
// from memory and so see unsaved changes. `save` writes every change in one
// SQLite transaction with its history rows.
class ManagedObjectContext : public QObject
{
    Q_OBJECT

public:
    // `store` may be null (a store that could not be opened): the context
    // then works in memory and every save fails with `unavailableReason`.
    explicit ManagedObjectContext(ObjectStore *store, bool isViewContext = true, QObject *parent = nullptr);
    ~ManagedObjectContext() override;

    bool isViewContext() const { return m_isViewContext; }
    void setUnavailableReason(const QString &reason) { m_unavailableReason = reason; }
    // Detaches from the store (null) or attaches to a store reopened on the
    // same file; the records in memory stay as they are.
    void setStore(ObjectStore *store) { m_store = store; }
    // Whether a store is attached: without one, nothing can be saved.
    bool hasStore() const { return m_store != nullptr; }
    // The store is read, never written (a store the user can't write to):
    // every save fails with `reason`.
    void refuseSaves(const QString &reason)
    {
        m_unavailableReason = reason;
        m_refusesSaves = true;
    }

    // Reads every record of the store; false with `error` on failure.
    bool loadAll(QString *error);

    template <typename Record> Record *insertNewObject()
    {
        auto *record = new Record();
        insert(record);
        return record;
    }
    void insert(ManagedObject *object);
    // Marks for deletion; relationships that point at the record are cleared at once.
    void deleteObject(ManagedObject *object);

    bool hasChanges() const { return !m_changed.isEmpty(); }
    // Saves every change; on failure nothing of the changes is lost from memory.
    bool save(QString *error);

    void setTransactionAuthor(const QString &author) { m_author = author; }
    QString transactionAuthor() const { return m_author; }

    // The live (not deleted) records of an entity in store order.
    const std::vector<ManagedObject *> &registeredObjects(EntityKind kind) const { return m_objects[size_t(kind)]; }
    template <typename Record> QList<Record *> objects() const
    {
        QList<Record *> result;
        const auto &all = m_objects[size_t(Record::kEntity)];
        result.reserve(qsizetype(all.size()));
        for (ManagedObject *object : all) {
            if (!isDeletedObject(object))
                result.append(static_cast<Record *>(object));
        }
        return result;
    }
    // The record registered under a primary key, without reading the store.
    ManagedObject *registeredObject(EntityKind kind, qint64 primaryKey) const;
    // The live record an object URI (ManagedObject::objectURI) names, or null
    // for a URI of another form, entity or store.
    ManagedObject *objectForURI(const QString &uri) const;

    AbbreviationIndex &abbreviationIndex() { return *m_abbreviationIndex; }
    SnippetCounts &snippetCounts() { return *m_snippetCounts; }
    // Grows with every change of any record (for caches derived from many records).
    quint64 changeGeneration() const { return m_changeGeneration; }

    // Merges what other writers committed since the last call: reads their
    // history rows, refreshes the records (unsaved changes here win, property
    // by property) and answers the merged transactions.
    QList<HistoryTransaction> mergeChangesFromOtherWriters();
    // Whether another connection committed since the last merge (cheap).
    bool storeChangedElsewhere();
    // The history transaction up to which other writers' changes are in this context.
    qint64 lastMergedTransaction() const { return m_lastMergedTransaction; }
    // Starts merging after a mark kept from an earlier run, when the store holds that transaction.
    void resumeMergingAfter(qint64 transactionId);

    // Called by the records: a value that is read when used, from the file.
    QVariant storedValue(const ManagedObject *object, int index);
    // How often a long-text column was read whole for the passes over it (tests).
    int wholeColumnsRead() const { return m_wholeColumnsRead; }
    void objectDidChange(ManagedObject *object);
    void valueDidChange(ManagedObject *object)
    {
        ++m_changeGeneration;
        Q_EMIT recordChanged(object);
    }

Q_SIGNALS:
    // Records were inserted, deleted or merged in.
    void objectsDidChange();
    void didSave();
    // A record joined the unsaved changes (inserted, changed or marked for deletion).
    void changeRecorded();
    // One record was inserted, changed by any path (a setter, a merge) or
    // marked for deletion. Views that keep lists of records follow it.
    void recordChanged(ManagedObject *object);
    // A record leaves the context and is destroyed soon after: drop every pointer to it now.
    void recordWillBeRemoved(ManagedObject *object);
    // One record's attribute or relationship `key` was changed with change
    // notification (a setter, a merge). RecordObservers.h connects to one record's.
    void recordValueChanged(ManagedObject *object, const QString &key);
    // Observers of the record should read it again (its images, its count, a merge).
    void recordObjectChanged(ManagedObject *object);
    // A snippet's images were read again or changed.
    void snippetImagesChanged(Snippet *snippet);

private:
    static bool isDeletedObject(const ManagedObject *object);
    void registerObject(ManagedObject *object);
    void removeObject(ManagedObject *object);
    void recordChange(ManagedObject *object);
    void nullifyRelationshipsTo(ManagedObject *object);
    void applyStoredValues(ManagedObject *object, std::vector<QVariant> &&values, bool onlyClean,
                           const QStringList &properties);
    void refreshToMany(ManagedObject *object, const QStringList &properties, bool onlyClean);
    void destroyLater(ManagedObject *object);
    void forgetReadValuesAfterThisTurn();
    // At the end of a turn: what was read goes, but the last block of each column.
    void keepLastBlocksRead();
    // The file changed: everything read goes.
    void forgetReadValues();
    // The block kept of the column from a turn before, or -1 for none.
    qint64 keptBlock(const std::pair<int, int> &column);

    ObjectStore *m_store;
    bool m_isViewContext;
    QString m_unavailableReason;
    bool m_refusesSaves = false;
    QString m_author;
    std::array<std::vector<ManagedObject *>, kEntityKindCount> m_objects;
    std::array<QHash<qint64, ManagedObject *>, kEntityKindCount> m_byKey;
    QSet<ManagedObject *> m_changed;
    quint64 m_nextOrder = 0;
    quint64 m_changeGeneration = 0;
    qint64 m_lastMergedTransaction = 0;
    qint64 m_lastDataVersion = -1;
    std::unique_ptr<AbbreviationIndex> m_abbreviationIndex;
    std::unique_ptr<SnippetCounts> m_snippetCounts;
    // Long texts read in this turn of the event loop, a block of rows at a
    // time: a pass over every record (a search, a count at launch) holds a
    // few blocks of the column, not all of it. A pass that comes back to a
    // block it let go (one in no order) reads the whole column instead.
    struct ColumnRead {
        QHash<qint64, QVariant> values;
        QSet<qint64> blocksHeld;
        QSet<qint64> blocksRead;
        qint64 lastBlock = -1;
        bool whole = false;
    };
    std::map<std::pair<int, int>, ColumnRead> m_columnsReadThisTurn;
    // The last block each column's pass read in the turn before, kept while
    // the file is unchanged: a pass made a slice per turn reads each block once.
    std::map<std::pair<int, int>, ColumnRead> m_lastBlocksRead;
    // Whether this turn has made sure that no other writer changed the file since.
    bool m_lastBlocksChecked = false;
    int m_valuesReadThisTurn = 0;
    int m_wholeColumnsRead = 0;
    bool m_forgetReadValuesScheduled = false;
    // The records removed since the event loop last destroyed the removed ones.
    class RemovedRecords;
    QPointer<RemovedRecords> m_removedRecords;
};

// Makes an empty record of an entity (implemented with the record classes).
ManagedObject *makeRecord(EntityKind kind);
