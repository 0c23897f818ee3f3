/*
 * Wraps one SQLite connection and the statements compiled on it. prepare compiles a SQL text once
 * and keeps it in m_cache, with m_sqlOfCached mapping each kept statement back to its text. A
 * SqliteStatement borrows that compiled statement and, when destroyed, hands it back through
 * giveBack, which resets it and clears its bindings; a statement that is not kept is finalized
 * instead. Errors are stored as strings, first on the statement and then copied onto the database
 * by prepare and integerScalar. Closing the connection finalizes only idle kept statements; busy
 * ones are finalized by their holders, because giveBack no longer finds them.
 */
#include "store/SqliteDatabase.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

// A null statement, from a failed compile or a closed database, yields an object that has failed
// from the start. Every bind and next call on it then does nothing.
SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, SqliteDatabase *cache)
    : m_db(db)
    , m_statement(statement)
    , m_cache(cache)
{
    if (!m_statement) {
        m_failed = true;
        m_error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
    }
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db)
    , m_statement(other.m_statement)
    , m_cache(other.m_cache)
    , m_failed(other.m_failed)
    , m_error(std::move(other.m_error))
{
    // The source is left with no statement and no cache, so its destructor neither finalizes nor
    // hands back what the new object now owns.
    other.m_statement = nullptr;
    other.m_cache = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    if (!m_statement)
        return;
    if (m_cache)
        m_cache->giveBack(m_statement);
    else
        sqlite3_finalize(m_statement);
}

// For example, QVariant(true) binds the integer 1, while a QDate falls to the default case and
// binds its toString() text.
void SqliteStatement::bind(int position, const QVariant &value)
{
    if (!m_statement)
        return;
    if (!value.isValid() || value.isNull()) {
        bindNull(position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        bindInteger(position, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_statement, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `bytes` is
        // destroyed at the end of this case.
        sqlite3_bind_blob64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        bindText(position, value.toString());
        break;
    }
}

void SqliteStatement::bindText(int position, const QString &text)
{
    if (!m_statement)
        return;
    const QByteArray utf8 = text.toUtf8();
    // The length is given in bytes, so embedded NUL characters are kept, and SQLITE_TRANSIENT
    // copies the data before `utf8` goes away.
    sqlite3_bind_text64(m_statement, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void SqliteStatement::bindInteger(int position, qint64 value)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, position, value);
}

void SqliteStatement::bindNull(int position)
{
    if (m_statement)
        sqlite3_bind_null(m_statement, position);
}

bool SqliteStatement::next()
{
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // m_failed is never cleared, so a failure stays reported even after later steps succeed.
    if (result != SQLITE_DONE) {
        m_failed = true;
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    // The statement is reset both at the end and on an error, so it can run again and stops
    // holding its read. Its bindings are kept, so a second run reuses the same values.
    sqlite3_reset(m_statement);
    return false;
}

bool SqliteStatement::run()
{
    // The rows are stepped through and thrown away.
    while (next()) {}
    return !m_failed;
}

void SqliteStatement::reset()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        // Unlike the reset inside next(), this also drops the bound values.
        sqlite3_clear_bindings(m_statement);
    }
}

bool SqliteStatement::isNull(int column) const
{
    // The column readers call SQLite directly. They are meant for the row that next() has just
    // reported.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The byte count is taken after sqlite3_column_text, so it counts the UTF-8 bytes of the text
    // just fetched.
    const int size = sqlite3_column_bytes(m_statement, column);
    QString text = QString::fromUtf8(data, size);
    // The decoder reserves a character for each byte: a text outside ASCII,
    // which the records keep for the whole run, would hold up to three times
    // the room it needs.
    text.squeeze();
    return text;
}

QByteArray SqliteStatement::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return QByteArray(static_cast<const char *>(data), size);
}

int SqliteStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path)
{
    // With SQLITE_OPEN_NOFOLLOW, a path that is a symbolic link is refused.
    return openWith(QFile::encodeName(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
}

bool SqliteDatabase::openImmutable(const QString &path)
{
    // The path is turned into an encoded file: URL so that its special characters survive as a
    // URI; immutable=1 is a SQLite URI parameter.
    return openWith(QUrl::fromLocalFile(path).toEncoded() + "?immutable=1",
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW);
}

bool SqliteDatabase::openWith(const QByteArray &name, int flags)
{
    // Any earlier connection and its kept statements are released first, so a failed open leaves
    // the object closed.
    close();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        m_error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        // sqlite3_open_v2 can return a handle even when it fails; that handle must still be
        // closed.
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

void SqliteDatabase::closeWithoutCheckpoint()
{
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
}

void SqliteDatabase::close()
{
    finalizeCachedStatements();
    if (m_db) {
        // sqlite3_close_v2 postpones the real close until statements still held by SqliteStatement
        // objects are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

SqliteStatement SqliteDatabase::prepare(const QString &sql)
{
    if (m_db) {
        const auto cached = m_cache.find(sql);
        // A kept statement is lent out only while it is idle. For example, if the same SQL is
        // prepared a second time while the first is still in use, the second gets a fresh compile
        // and is finalized when destroyed.
        if (cached != m_cache.end() && !cached->inUse) {
            cached->inUse = true;
            return SqliteStatement(m_db, cached->statement, this);
        }
    }
    sqlite3_stmt *statement = nullptr;
    if (m_db) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK)
            statement = nullptr;
    }
    // Only the first compilation of a text is kept; a second one in use at the same time is the caller's alone.
    const bool keep = statement && !m_cache.contains(sql);
    if (keep) {
        m_cache.insert(sql, CachedStatement{statement, true});
        m_sqlOfCached.insert(statement, sql);
    }
    SqliteStatement result(m_db, statement, keep ? this : nullptr);
    if (result.failed())
        m_error = result.error();
    return result;
}

void SqliteDatabase::giveBack(sqlite3_stmt *statement)
{
    const auto sql = m_sqlOfCached.constFind(statement);
    // A statement missing from the map, because the cache was cleared while the statement was lent
    // out, is finalized here.
    if (sql == m_sqlOfCached.constEnd()) {
        sqlite3_finalize(statement);
        return;
    }
    // Nothing of one use reaches the next: no open read, no bound value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_cache[*sql].inUse = false;
}

void SqliteDatabase::finalizeCachedStatements()
{
    // A statement in use is finalized by its user, who no longer finds it kept.
    for (const CachedStatement &cached : std::as_const(m_cache)) {
        if (!cached.inUse)
            sqlite3_finalize(cached.statement);
    }
    m_cache.clear();
    m_sqlOfCached.clear();
}

bool SqliteDatabase::exec(const QString &sql)
{
    if (!m_db) {
        m_error = QStringLiteral("The store is not open.");
        return false;
    }
    char *message = nullptr;
    // sqlite3_exec runs every statement in the text, one after another, and allocates the message
    // that sqlite3_free releases.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::optional<qint64> SqliteDatabase::integerScalar(const QString &sql)
{
    SqliteStatement statement = prepare(sql);
    // Only the first row is read. A NULL value gives none without setting any error.
    if (!statement.next()) {
        if (statement.failed())
            m_error = statement.error();
        return std::nullopt;
    }
    std::optional<qint64> result;
    if (!statement.isNull(0))
        result = statement.integer(0);
    statement.reset();
    return result;
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    // Returns 0 while the database is closed.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}
