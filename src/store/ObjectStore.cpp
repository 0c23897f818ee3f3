#include "store/ObjectStore.h"

#include "platform/Paths.h"
#include "store/StoreFileCheck.h"
#include "store/StoreSchema.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Identifiers come from the entity descriptions; double quotes make SQLite read them as names even
// when a name is also an SQL keyword.
QString quoted(const char *identifier)
{
    return QLatin1Char('"') + QLatin1String(identifier) + QLatin1Char('"');
}

QVariant columnValue(const SqliteStatement &statement, int column, AttributeKind kind)
{
    // A NULL column becomes an invalid QVariant whatever the attribute kind, which is the store's
    // form for NULL.
    if (statement.isNull(column))
        return {};
    switch (kind) {
    case AttributeKind::Text:
    case AttributeKind::LongText:
        return statement.text(column);
    case AttributeKind::Real:
        return statement.real(column);
    case AttributeKind::Boolean:
        // Any nonzero integer reads as true, so a stored 2 gives true.
        return statement.integer(column) != 0;
    case AttributeKind::Blob:
        return statement.blob(column);
    case AttributeKind::Integer:
    case AttributeKind::Date:
    case AttributeKind::ToOne:
        break;
    }
    // Integer, Date and ToOne columns reach this line from the switch and are read as 64-bit
    // integers.
    return statement.integer(column);
}

// The store holds the user's snippets: 0600, and SQLite gives its log and
// index the mode of the main file.
bool isReadWhenUsed(AttributeKind kind)
{
    // These columns are replaced by NULL in columnList's bulk reads and are fetched one at a time
    // through loadValue or loadColumn.
    return kind == AttributeKind::Blob || kind == AttributeKind::LongText;
}

bool makeStoreFilesPrivate(const QString &path)
{
    // O_CREAT without O_TRUNC creates a missing file with mode 0600 before SQLite touches it and
    // leaves an existing file's contents alone; O_NOFOLLOW refuses a symbolic link in the last
    // path component.
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    // The main file, its log and its shared-memory file must all be made private, or the open is
    // refused.
    return Paths::makeFilePrivate(path) && Paths::makeFilePrivate(path + QStringLiteral("-wal"))
        && Paths::makeFilePrivate(path + QStringLiteral("-shm"));
}

// The pages kept between statements: enough for a save of hundreds of
// snippets without spilling. Reads are of a few pages each, which the
// system's file cache serves again; SQLite's usual 2 MB would stay filled
// with pages read once, for as long as the application runs.
constexpr const char *kStandingPageCache = "PRAGMA cache_size = -512;";

// A scan of a whole table reads each page once: a few cached pages serve it,
// and the pages it read are let go at its end. With the standing cache the
// scan's pages would stay, or leave holes between the records made
// meanwhile that the allocator cannot give back.
class ScanningPageCache
{
public:
    explicit ScanningPageCache(SqliteDatabase &db)
        : m_db(db)
    {
        // A positive cache_size counts pages, so a scan holds at most 16 of them.
        m_db.exec(QStringLiteral("PRAGMA cache_size = 16;"));
    }
    // Puts back the 512 KiB standing cache and frees the scan's pages. Both users hold this object
    // as a local, so this runs on every return path.
    ~ScanningPageCache() { m_db.exec(QLatin1String(kStandingPageCache) + QStringLiteral(" PRAGMA shrink_memory;")); }
    ScanningPageCache(const ScanningPageCache &) = delete;
    ScanningPageCache &operator=(const ScanningPageCache &) = delete;

private:
    SqliteDatabase &m_db;
};

} // namespace

bool ObjectStore::open(const QString &path, QString *error)
{
    // The checkpointer is bound to the previous connection and has to go before that connection is
    // replaced.
    m_checkpointer.reset();
    m_path = path;
    // Nothing is written to a file before it has proved to be a store of ours.
    const StoreFileCheck check = StoreFileCheck::run(path);
    if (!check.usable) {
        *error = check.error;
        return false;
    }
    // errno is whatever the last failing system call in makeStoreFilesPrivate set.
    if (!makeStoreFilesPrivate(path)) {
        *error = QStringLiteral("The store file could not be made private to this user: ")
            + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!m_db.open(path)) {
        *error = m_db.error();
        return false;
    }
    // Another process (the share tool) may hold the write lock for a moment.
    if (!m_db.exec(QStringLiteral("PRAGMA busy_timeout = 5000; PRAGMA foreign_keys = ON;"))
        || !m_db.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"))
        || !m_db.exec(QString::fromLatin1(kStandingPageCache)) || !createOrMigrateSchema(error)) {
        // createOrMigrateSchema may already have written a more exact message; only an empty one
        // is filled from the connection.
        if (error->isEmpty())
            *error = m_db.error();
        // A store refused here is closed without a checkpoint, so its files stay as they were
        // found.
        m_db.closeWithoutCheckpoint();
        return false;
    }
    // The checkpointer is created only once every step above has succeeded.
    m_checkpointer = std::make_unique<LogCheckpointer>(m_db.handle(), path);
    return true;
}

void ObjectStore::closeWithoutCheckpoint()
{
    m_checkpointer.reset();
    m_db.closeWithoutCheckpoint();
}

void ObjectStore::checkpointAndClose()
{
    m_checkpointer.reset();
    // TRUNCATE copies the whole log into the main file and empties the log. Its result is not
    // checked; the close happens either way.
    m_db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    m_db.close();
}

bool ObjectStore::createOrMigrateSchema(QString *error)
{
    if (!m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS SchemaVersion (version INTEGER NOT NULL);")))
        return false;
    // When no version can be read, value_or makes it 0, and every migration from version 1 on
    // runs.
    qint64 version = m_db.integerScalar(QStringLiteral("SELECT max(version) FROM SchemaVersion;")).value_or(0);
    if (version > kSchemaVersion) {
        *error = QStringLiteral("The store was written by a newer version (schema %1).").arg(version);
        return false;
    }
    // Each version in a transaction of its own, so that a failure leaves the last complete one.
    while (version < kSchemaVersion) {
        // For example, a store at version 2 with kSchemaVersion 4 commits migration 3 with its
        // version row, then migration 4 with its own.
        if (!begin(error))
            return false;
        auto record = m_db.prepare(QStringLiteral("INSERT INTO SchemaVersion (version) VALUES (?);"));
        record.bindInteger(1, version + 1);
        // The version row goes in the same transaction as its migration, so a committed version
        // always has its schema changes.
        if (!m_db.exec(StoreSchema::migrationTo(int(version) + 1)) || !record.run()) {
            *error = record.failed() ? record.error() : m_db.error();
            rollback();
            return false;
        }
        // commit rolls back on its own failure, so nothing is left to undo here.
        if (!commit(error))
            return false;
        ++version;
    }
    return true;
}

QString ObjectStore::columnList(EntityKind kind, bool withBlobs) const
{
    // Column 0 is always pk, and the attributes follow in description order. With withBlobs false,
    // read-when-used ones become NULL so that positions still match attribute indexes: (title
    // Text, body LongText) gives pk, "title", NULL.
    QStringList columns{QStringLiteral("pk")};
    for (const AttributeDescription &attribute : entityDescription(kind).attributes) {
        if (isReadWhenUsed(attribute.kind) && !withBlobs)
            columns << QStringLiteral("NULL");
        else
            columns << quoted(attribute.name);
    }
    return columns.join(QStringLiteral(", "));
}

void ObjectStore::readRow(const SqliteStatement &statement, EntityKind kind, int firstColumn,
                          std::vector<QVariant> &values) const
{
    const auto &attributes = entityDescription(kind).attributes;
    // One slot per attribute, so the vector can be reused for row after row.
    values.resize(attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i)
        values[i] = columnValue(statement, firstColumn + int(i), attributes[i].kind);
}

bool ObjectStore::loadAll(EntityKind kind, const RowHandler &handler, QString *error)
{
    const ScanningPageCache cache(m_db);
    auto statement = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY pk;")
                                      .arg(columnList(kind, false), quoted(entityDescription(kind).name)));
    // One row's values at a time, in the same memory for every row.
    std::vector<QVariant> values;
    // readRow resizes the vector again after each move into the handler, so every row gets a full
    // set of slots.
    while (statement.next()) {
        readRow(statement, kind, 1, values);
        handler(statement.integer(0), std::move(values));
    }
    // next() also returns false on an error, so failure is checked only after the loop ends.
    if (statement.failed()) {
        *error = statement.error();
        return false;
    }
    return true;
}

bool ObjectStore::loadRow(EntityKind kind, qint64 primaryKey, std::vector<QVariant> &values)
{
    auto statement = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE pk = ?;")
                                      .arg(columnList(kind, false), quoted(entityDescription(kind).name)));
    statement.bindInteger(1, primaryKey);
    // A missing row answers false and leaves values untouched.
    if (!statement.next())
        return false;
    readRow(statement, kind, 1, values);
    statement.reset();
    return true;
}

qint64 ObjectStore::rowCount(EntityKind kind)
{
    return m_db.integerScalar(QStringLiteral("SELECT count(*) FROM %1;").arg(quoted(entityDescription(kind).name)))
        .value_or(0);
}

// Unlike loadRow, this reads any column, read-when-used ones included. nullopt means the row is
// gone, while an invalid QVariant means the row's value is NULL.
std::optional<QVariant> ObjectStore::loadValue(EntityKind kind, qint64 primaryKey, int attributeIndex)
{
    const EntityDescription &entity = entityDescription(kind);
    const AttributeDescription &attribute = entity.attributes[size_t(attributeIndex)];
    auto statement = m_db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE pk = ?;").arg(quoted(attribute.name), quoted(entity.name)));
    statement.bindInteger(1, primaryKey);
    if (!statement.next())
        return std::nullopt;
    QVariant value = columnValue(statement, 0, attribute.kind);
    statement.reset();
    return value;
}

bool ObjectStore::loadColumn(EntityKind kind, int attributeIndex,
                             const std::function<void(qint64, QVariant &&)> &handler)
{
    const EntityDescription &entity = entityDescription(kind);
    const AttributeDescription &attribute = entity.attributes[size_t(attributeIndex)];
    const ScanningPageCache cache(m_db);
    auto statement
        = m_db.prepare(QStringLiteral("SELECT pk, %1 FROM %2;").arg(quoted(attribute.name), quoted(entity.name)));
    // The rows come in no stated order; the handler gets each row's key with its value.
    while (statement.next())
        handler(statement.integer(0), columnValue(statement, 1, attribute.kind));
    return !statement.failed();
}

// The range is half-open: first 256 and end 512 read the rows with keys 256 to 511. This runs
// without the scanning cache and in no stated order.
bool ObjectStore::loadColumnRows(EntityKind kind, int attributeIndex, qint64 first, qint64 end,
                                 const std::function<void(qint64, QVariant &&)> &handler)
{
    const EntityDescription &entity = entityDescription(kind);
    const AttributeDescription &attribute = entity.attributes[size_t(attributeIndex)];
    auto statement = m_db.prepare(QStringLiteral("SELECT pk, %1 FROM %2 WHERE pk >= ? AND pk < ?;")
                                      .arg(quoted(attribute.name), quoted(entity.name)));
    statement.bindInteger(1, first);
    statement.bindInteger(2, end);
    while (statement.next())
        handler(statement.integer(0), columnValue(statement, 1, attribute.kind));
    return !statement.failed();
}

bool ObjectStore::loadJoins(const ToManyDescription &relation, const std::function<void(qint64, qint64)> &handler)
{
    auto statement
        = m_db.prepare(QStringLiteral("SELECT owner, target FROM %1 ORDER BY rowid;").arg(quoted(relation.table)));
    while (statement.next())
        handler(statement.integer(0), statement.integer(1));
    return !statement.failed();
}

QList<qint64> ObjectStore::joinTargets(const ToManyDescription &relation, qint64 ownerKey)
{
    auto statement = m_db.prepare(
        QStringLiteral("SELECT target FROM %1 WHERE owner = ? ORDER BY rowid;").arg(quoted(relation.table)));
    statement.bindInteger(1, ownerKey);
    QList<qint64> targets;
    // A step that fails just ends the list; the targets read until then are returned.
    while (statement.next())
        targets << statement.integer(0);
    return targets;
}

bool ObjectStore::begin(QString *error)
{
    // IMMEDIATE takes the write lock at once, so busy_timeout covers a concurrent writer.
    if (m_db.exec(QStringLiteral("BEGIN IMMEDIATE;")))
        return true;
    *error = m_db.error();
    return false;
}

std::optional<qint64> ObjectStore::insertRow(EntityKind kind, const std::vector<QVariant> &values, QString *error)
{
    // The statement text is built on an entity's first insert and kept; an empty string means it
    // has not been built yet.
    QString &sql = m_insertSql[size_t(kind)];
    if (sql.isEmpty()) {
        const EntityDescription &entity = entityDescription(kind);
        QStringList names;
        QStringList placeholders;
        // pk is not in the column list, so SQLite assigns it and lastInsertRowId answers it.
        // values must follow attribute order.
        for (const AttributeDescription &attribute : entity.attributes) {
            names << quoted(attribute.name);
            placeholders << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                  .arg(quoted(entity.name), names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
    }
    auto statement = m_db.prepare(sql);
    for (size_t i = 0; i < values.size(); ++i)
        statement.bind(int(i) + 1, values[i]);
    if (!statement.run()) {
        *error = statement.error();
        return std::nullopt;
    }
    return m_db.lastInsertRowId();
}

bool ObjectStore::updateRow(EntityKind kind, qint64 primaryKey, const std::vector<int> &attributes,
                            const std::vector<QVariant> &values, QString *error)
{
    if (attributes.empty())
        return true;
    const EntityDescription &entity = entityDescription(kind);
    QStringList assignments;
    // values is indexed by attribute index and holds the whole row. Attributes {2, 5} write
    // values[2] and values[5] at positions 1 and 2, and the key is bound at position 3.
    for (int index : attributes)
        assignments << quoted(entity.attributes[size_t(index)].name) + QStringLiteral(" = ?");
    auto statement = m_db.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE pk = ?;").arg(quoted(entity.name), assignments.join(QLatin1Char(','))));
    int position = 1;
    for (int index : attributes)
        statement.bind(position++, values[size_t(index)]);
    statement.bindInteger(position, primaryKey);
    if (!statement.run()) {
        *error = statement.error();
        return false;
    }
    return true;
}

bool ObjectStore::deleteRow(EntityKind kind, qint64 primaryKey, QString *error)
{
    auto statement
        = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE pk = ?;").arg(quoted(entityDescription(kind).name)));
    statement.bindInteger(1, primaryKey);
    if (!statement.run()) {
        *error = statement.error();
        return false;
    }
    return true;
}

bool ObjectStore::replaceJoins(const ToManyDescription &relation, qint64 ownerKey, const QList<qint64> &targets,
                               QString *error)
{
    // The owner's rows are deleted and written again in the new order. Inside begin and commit,
    // both steps land together.
    auto clear = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE owner = ?;").arg(quoted(relation.table)));
    clear.bindInteger(1, ownerKey);
    if (!clear.run()) {
        *error = clear.error();
        return false;
    }
    auto add = m_db.prepare(
        QStringLiteral("INSERT OR IGNORE INTO %1 (owner, target) VALUES (?, ?);").arg(quoted(relation.table)));
    for (qint64 target : targets) {
        // One prepared insert is bound again for each target.
        add.bindInteger(1, ownerKey);
        add.bindInteger(2, target);
        if (!add.run()) {
            *error = add.error();
            return false;
        }
    }
    return true;
}

std::optional<qint64> ObjectStore::addHistory(const QString &author, const QList<HistoryChange> &changes,
                                              QString *error)
{
    auto transaction
        = m_db.prepare(QStringLiteral("INSERT INTO HistoryTransaction (author, timestamp) VALUES (?, ?);"));
    transaction.bindText(1, author);
    // The timestamp is milliseconds since the epoch, the unit purgeHistory compares against.
    transaction.bindInteger(2, QDateTime::currentMSecsSinceEpoch());
    if (!transaction.run()) {
        *error = transaction.error();
        return std::nullopt;
    }
    const qint64 transactionId = m_db.lastInsertRowId();
    auto change = m_db.prepare(QStringLiteral(
        "INSERT INTO HistoryChange (transactionId, entity, objectId, changeType, properties) VALUES (?, ?, ?, ?, ?);"));
    for (const HistoryChange &item : changes) {
        change.bindInteger(1, transactionId);
        change.bindText(2, QLatin1String(entityDescription(item.entity).name));
        change.bindInteger(3, item.objectId);
        change.bindInteger(4, int(item.type));
        // Only updates store their property names, joined by commas; historySince splits them
        // again and drops empty parts. Other change types store NULL.
        if (item.type == ChangeType::Update)
            change.bindText(5, item.updatedProperties.join(QLatin1Char(',')));
        else
            change.bindNull(5);
        if (!change.run()) {
            *error = change.error();
            return std::nullopt;
        }
    }
    return transactionId;
}

bool ObjectStore::commit(QString *error)
{
    if (m_db.exec(QStringLiteral("COMMIT;")))
        return true;
    *error = m_db.error();
    // A failed COMMIT is rolled back so the connection does not stay inside an open transaction.
    rollback();
    return false;
}

void ObjectStore::rollback()
{
    m_db.exec(QStringLiteral("ROLLBACK;"));
}

std::optional<qint64> ObjectStore::dataVersion()
{
    // SQLite changes this value when another connection commits, not when this one does.
    return m_db.integerScalar(QStringLiteral("PRAGMA data_version;"));
}

qint64 ObjectStore::lastHistoryTransactionId()
{
    // Answers 0 when there is no history yet.
    return m_db.integerScalar(QStringLiteral("SELECT max(id) FROM HistoryTransaction;")).value_or(0);
}

QList<HistoryTransaction> ObjectStore::historySince(qint64 transactionId)
{
    // The LEFT JOIN gives one row per change. A transaction with no changes gives one row whose
    // change columns are NULL. Ordering by t.id keeps each transaction's rows together.
    auto statement = m_db.prepare(
        QStringLiteral("SELECT t.id, t.author, t.timestamp, c.entity, c.objectId, c.changeType, c.properties "
                       "FROM HistoryTransaction t LEFT JOIN HistoryChange c ON c.transactionId = t.id "
                       "WHERE t.id > ? ORDER BY t.id, c.id;"));
    statement.bindInteger(1, transactionId);
    QList<HistoryTransaction> transactions;
    while (statement.next()) {
        const qint64 id = statement.integer(0);
        // A new transaction starts whenever the id differs from the last one's. Rows for 7, 7, 8
        // give two transactions, the first with two changes.
        if (transactions.isEmpty() || transactions.last().id != id) {
            HistoryTransaction transaction;
            transaction.id = id;
            transaction.author = statement.text(1);
            transaction.timestamp = QDateTime::fromMSecsSinceEpoch(statement.integer(2), Qt::UTC);
            transactions << transaction;
        }
        // A transaction without changes is still answered, with an empty list.
        if (statement.isNull(3))
            continue;
        const EntityDescription *entity = entityDescriptionNamed(statement.text(3));
        const qint64 type = statement.integer(5);
        // A change that names an unknown entity, or has a type outside 0 to 2, is dropped, while
        // its transaction stays.
        if (!entity || type < 0 || type > 2)
            continue;
        HistoryChange change;
        change.entity = entity->kind;
        change.objectId = statement.integer(4);
        change.type = ChangeType(type);
        if (!statement.isNull(6))
            change.updatedProperties = statement.text(6).split(QLatin1Char(','), Qt::SkipEmptyParts);
        transactions.last().changes << change;
    }
    return transactions;
}

void ObjectStore::purgeHistory(const QDateTime &olderThan)
{
    // The transactions older than the cutoff go first; then every change whose transaction no
    // longer exists goes. Neither result is checked.
    auto statement = m_db.prepare(QStringLiteral("DELETE FROM HistoryTransaction WHERE timestamp < ?;"));
    statement.bindInteger(1, olderThan.toMSecsSinceEpoch());
    statement.run();
    auto orphans = m_db.prepare(
        QStringLiteral("DELETE FROM HistoryChange WHERE transactionId NOT IN (SELECT id FROM HistoryTransaction);"));
    orphans.run();
}
