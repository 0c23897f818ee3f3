#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class SqliteDatabase;

// A prepared statement: values are always bound, never spliced into the SQL.
// Reset when destroyed, so that no unfinished statement pins a snapshot; a
// statement of the database's cache then goes back to it for the next use.
// It must not outlive its database.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, SqliteDatabase *cache = nullptr);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    bool isValid() const { return m_statement != nullptr; }

    // Binds by 1-based position. Null QVariant binds NULL; bool and integers
    // bind as integers, doubles as reals, QByteArray as a blob, the rest as text.
    void bind(int position, const QVariant &value);
    void bindText(int position, const QString &text);
    void bindInteger(int position, qint64 value);
    void bindNull(int position);

    // Steps once: true while a row is available. Errors are kept in error().
    bool next();
    // Runs to the end; false on an error.
    bool run();
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    int columnCount() const;

    bool failed() const { return m_failed; }
    QString error() const { return m_error; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    SqliteDatabase *m_cache = nullptr;
    bool m_failed = false;
    QString m_error;
};

// One SQLite connection.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;
    ~SqliteDatabase();

    // Opens (creating when missing) the file; false with error() on failure.
    bool open(const QString &path);
    // Opens the main file alone for reading: no lock, no companion file read
    // or created, nothing written (a write-ahead log beside it is not looked at).
    bool openImmutable(const QString &path);
    void close();
    // Closes without the checkpoint that the last connection otherwise runs,
    // so that a store refused after opening is left as it was found.
    void closeWithoutCheckpoint();
    bool isOpen() const { return m_db != nullptr; }

    // The statement of `sql`, compiled once per connection and kept: a save
    // that writes thousands of rows compiles each statement only once. A
    // statement still in use when the same SQL is asked for again is
    // compiled afresh for the second user and not kept.
    SqliteStatement prepare(const QString &sql);
    // Runs SQL without parameters (schema, pragmas, transactions).
    bool exec(const QString &sql);
    // The integer in the first column of the first row of a parameterless
    // query; none when there is no row, the value is NULL or the query fails.
    std::optional<qint64> integerScalar(const QString &sql);
    qint64 lastInsertRowId() const;

    QString error() const { return m_error; }
    void setError(const QString &error) { m_error = error; }
    sqlite3 *handle() const { return m_db; }

    // How many compiled statements are kept (tests).
    qsizetype cachedStatementCount() const { return m_cache.size(); }

private:
    friend class SqliteStatement;
    struct CachedStatement {
        sqlite3_stmt *statement = nullptr;
        bool inUse = false;
    };

    bool openWith(const QByteArray &name, int flags);
    void giveBack(sqlite3_stmt *statement);
    void finalizeCachedStatements();

    sqlite3 *m_db = nullptr;
    QString m_error;
    QHash<QString, CachedStatement> m_cache;
    QHash<sqlite3_stmt *, QString> m_sqlOfCached;
};
