#include "store/LogCheckpointer.h"

#include "platform/Log.h"

#include <QFile>

#include <sqlite3.h>

LogCheckpointer::LogCheckpointer(sqlite3 *connection, const QString &path)
    : m_connection(connection)
    , m_path(path)
{
    m_thread = std::thread([this] { run(); });
    // Replaces SQLite's automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(m_connection, &LogCheckpointer::logGrew, this);
}

LogCheckpointer::~LogCheckpointer()
{
    sqlite3_wal_autocheckpoint(m_connection, kPagesBeforeCheckpoint);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

int LogCheckpointer::checkpointsDone() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

int LogCheckpointer::logGrew(void *self, sqlite3 *, const char *, int pages)
{
    if (pages < kPagesBeforeCheckpoint)
        return SQLITE_OK;
    auto *checkpointer = static_cast<LogCheckpointer *>(self);
    {
        std::lock_guard lock(checkpointer->m_mutex);
        checkpointer->m_due = true;
    }
    checkpointer->m_wake.notify_one();
    return SQLITE_OK;
}

void LogCheckpointer::run()
{
    sqlite3 *connection = nullptr;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_due || m_stopping; });
            if (m_stopping)
                break;
            m_due = false;
        }
        // Never creates a file: the store's own connection has it open.
        if (!connection) {
            sqlite3 *opened = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &opened,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
                == SQLITE_OK) {
                connection = opened;
                // A first read opens the log beside the file.
                sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
            } else {
                sqlite3_close(opened);
            }
        }
        // Busy: another process copies the log right now.
        const int result = connection
            ? sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr)
            : SQLITE_CANTOPEN;
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            Log::warning("wALcKpt", QStringLiteral("The store's log could not be copied into the store file: %1.")
                                        .arg(QString::fromUtf8(sqlite3_errstr(result))));
        std::lock_guard lock(m_mutex);
        ++m_done;
    }
    if (connection) {
        // The store's own connection is still open: it, not this one, checkpoints at its close.
        sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(connection);
    }
}
