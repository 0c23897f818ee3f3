#pragma once

#include "store/EntityDescription.h"
#include "store/LogCheckpointer.h"
#include "store/SqliteDatabase.h"
#include "store/StoreHistory.h"
#include "store/StoreSchema.h"

#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The SQLite file behind the object store: schema and migrations, reading
// rows, one write transaction per save with its history rows, and the
// history that other processes leave.
//
// Values are in their column form: text QString, integers and dates
// (milliseconds since the epoch) qint64, reals double, booleans bool, blobs
// QByteArray, to-one relationships the target's primary key (qint64);
// NULL is an invalid QVariant.
class ObjectStore
{
public:
    static constexpr int kSchemaVersion = StoreSchema::kCurrentVersion;

    ObjectStore() = default;
    ObjectStore(const ObjectStore &) = delete;
    ObjectStore &operator=(const ObjectStore &) = delete;

    // Opens the file and brings its schema up to date. A file that is not a
    // sound store of a known version is refused before anything is written
    // to it, and a write-ahead log that is not its own is moved aside first
    // (StoreFileCheck).
    bool open(const QString &path, QString *error);
    // Closes a store that is being refused, leaving its files as they are.
    void closeWithoutCheckpoint();
    // Writes the write-ahead log into the main file and closes, so that the
    // file alone holds the whole store (before it is moved elsewhere).
    void checkpointAndClose();
    bool isOpen() const { return m_db.isOpen(); }
    QString path() const { return m_path; }
    // Log copies made off the saving thread so far (tests).
    int logCheckpointsDone() const { return m_checkpointer ? m_checkpointer->checkpointsDone() : 0; }

    using RowHandler = std::function<void(qint64 primaryKey, std::vector<QVariant> &&values)>;
    // Every row of an entity in primary-key order; the columns read when used
    // (blobs, long texts) are left out (invalid values).
    bool loadAll(EntityKind kind, const RowHandler &handler, QString *error);
    // One row (the columns read when used left out); false when it no longer exists.
    bool loadRow(EntityKind kind, qint64 primaryKey, std::vector<QVariant> &values);
    // How many rows an entity has (0 when that cannot be read).
    qint64 rowCount(EntityKind kind);
    // One value of one row; none when the row no longer exists.
    std::optional<QVariant> loadValue(EntityKind kind, qint64 primaryKey, int attributeIndex);
    // One column of every row of an entity, with each row's primary key.
    bool loadColumn(EntityKind kind, int attributeIndex, const std::function<void(qint64, QVariant &&)> &handler);
    // The same for the rows whose primary keys lie in [first, end).
    bool loadColumnRows(EntityKind kind, int attributeIndex, qint64 first, qint64 end,
                        const std::function<void(qint64, QVariant &&)> &handler);
    // Every (owner, target) pair of a join table.
    bool loadJoins(const ToManyDescription &relation, const std::function<void(qint64, qint64)> &handler);
    QList<qint64> joinTargets(const ToManyDescription &relation, qint64 ownerKey);

    // Writing: begin, any number of changes, then commit (or rollback).
    bool begin(QString *error);
    std::optional<qint64> insertRow(EntityKind kind, const std::vector<QVariant> &values, QString *error);
    bool updateRow(EntityKind kind, qint64 primaryKey, const std::vector<int> &attributes,
                   const std::vector<QVariant> &values, QString *error);
    bool deleteRow(EntityKind kind, qint64 primaryKey, QString *error);
    bool replaceJoins(const ToManyDescription &relation, qint64 ownerKey, const QList<qint64> &targets, QString *error);
    // Records the transaction's history rows; answers its identifier.
    std::optional<qint64> addHistory(const QString &author, const QList<HistoryChange> &changes, QString *error);
    bool commit(QString *error);
    void rollback();

    // Changes whenever another connection commits (PRAGMA data_version).
    std::optional<qint64> dataVersion();
    qint64 lastHistoryTransactionId();
    QList<HistoryTransaction> historySince(qint64 transactionId);
    void purgeHistory(const QDateTime &olderThan);

private:
    bool createOrMigrateSchema(QString *error);
    QString columnList(EntityKind kind, bool withBlobs) const;
    void readRow(const SqliteStatement &statement, EntityKind kind, int firstColumn,
                 std::vector<QVariant> &values) const;

    SqliteDatabase m_db;
    QString m_path;
    // Gone before the connection it serves is closed.
    std::unique_ptr<LogCheckpointer> m_checkpointer;
    // Each entity's insert, written once.
    std::array<QString, kEntityKindCount> m_insertSql;
};
