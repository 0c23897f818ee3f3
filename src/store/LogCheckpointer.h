#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the store's write-ahead log back into its main file on a thread and
// connection of its own. That copy ends with an fdatasync of both files, which
// on a busy disk takes longer than a window may wait; left to SQLite it runs in
// whichever commit first finds the log long, on the thread that saves. Commits
// now only append to the log. A passive checkpoint never waits for, nor blocks,
// a reader or writer of the store, and a log still in use is copied next time.
class LogCheckpointer
{
public:
    // The log is copied once it holds this many pages (SQLite's own default).
    static constexpr int kPagesBeforeCheckpoint = 1000;

    // Takes over `connection`'s checkpoints: SQLite's automatic ones stop.
    LogCheckpointer(sqlite3 *connection, const QString &path);
    // Gives the checkpoints back to `connection` and waits for a copy under way.
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer &) = delete;
    LogCheckpointer &operator=(const LogCheckpointer &) = delete;

    // Copies made so far (tests).
    int checkpointsDone() const;

private:
    static int logGrew(void *self, sqlite3 *connection, const char *database, int pages);
    void run();

    sqlite3 *m_connection;
    QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    int m_done = 0;
    std::thread m_thread;
};
