#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sys/types.h>

#include <memory>
#include <optional>

class QFileSystemWatcher;
class QThreadPool;
class QTimer;

// A user-defaults suite: typed values (bool, integer, double, string, data,
// date, array, dictionary) under string keys, kept in one JSON file that is
// written atomically on every change (or, for a value that changes with each
// key the user types, once the changes rest). Another process may write the same file
// (the share tool opens the shared suite); every read first picks up such a
// change, and a watcher announces it through `valueChanged`.
//
// Values live in memory as QVariant of Bool, LongLong, Double, QString,
// QByteArray, QDateTime, QVariantList or QVariantMap. In the file, dates and
// data are objects {"$date": ISO 8601} and {"$data": base64}.
//
// Safe to read and write from any thread; signals are emitted by the thread
// that made the change, or the object's thread for changes of another process.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The suite kept in <settings folder>/<suiteName>.json.
    explicit UserDefaults(const QString &suiteName, QObject *parent = nullptr);
    // A suite kept in an explicit file (tests, tools).
    UserDefaults(const QString &suiteName, const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    QString suiteName() const { return m_suiteName; }
    QString filePath() const { return m_filePath; }

    // The stored value as it is, or an invalid QVariant when the key is absent.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;

    // Typed reads: none when the key is absent or its value can't be taken as
    // the type without loss. A number serves as a bool only when it is 0 or 1,
    // as an integer only when it is whole; any number serves as a double; a
    // string only as a string, a date only as a date, an array of strings
    // only as a string list.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QDateTime> dateValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;

    // Writes a value; an invalid QVariant removes the key. Values of other
    // types are converted to the nearest stored type (int → integer, ...).
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // The same for a value that changes with each key typed: it is read back
    // at once, and written with the changes of the other keys, or on a worker
    // thread once the changes rest (at most `longestWriteDelayMs` after the
    // first one), or at `flush`. Call it on the object's thread.
    void setValueWhenChangesRest(const QString &key, const QVariant &value);
    // Writes what waits at once, on the calling thread (the application quits).
    void flush();

    static constexpr int restBeforeWriteMs = 500;
    static constexpr int longestWriteDelayMs = 2000;

    // Every key with its value.
    QVariantMap dictionaryRepresentation() const;

    // NSUserDefaults-like text of a value, as the settings dump prints it.
    static QString describe(const QVariant &value);

    // Settings are a few kilobytes; a larger file is not read but moved
    // aside like a damaged one, since reading JSON costs several times its size.
    static constexpr qint64 maxFileBytes = 4LL * 1024 * 1024;
    // The values a settings file holds; none when it is too large or holds
    // no settings, with the reason in `problem`.
    static std::optional<QVariantMap> readValues(QIODevice &file, QString &problem);

Q_SIGNALS:
    // A key's value changed, through this object or in the file.
    void valueChanged(const QString &key);

private:
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileIdentity &) const = default;
    };

    void initialise();
    FileIdentity currentFileIdentity() const;
    // Reloads the file when another writer replaced it; answers the keys that changed.
    QStringList refreshLocked() const;
    QStringList loadLocked() const;
    // Writes the values to the file; the caller holds m_writeMutex and the
    // inter-process lock, and not m_mutex, so that reads go on meanwhile.
    bool writeValues(const QVariantMap &values);
    void scheduleWrite();
    void writeWaitingValues();
    void onFileSystemChange();
    // Sends `valueChanged` for the keys from the object's thread, whichever thread found them.
    void announceFromOwnThread(const QStringList &changedKeys);
    // Sets or (for an invalid value) removes a key in memory; answers whether it changed.
    bool putLocked(const QString &key, const QVariant &stored);
    static bool storable(const QString &key, const QVariant &value, const QVariant &stored);
    static QVariant normalised(const QVariant &value);

    QString m_suiteName;
    QString m_filePath;
    // Order: m_writeMutex, then the inter-process lock, then m_mutex.
    QMutex m_writeMutex;
    mutable QMutex m_mutex;
    mutable QVariantMap m_values;
    mutable FileIdentity m_loadedIdentity;
    // Keys set in memory and not written yet; a reload of the file keeps their values.
    mutable QSet<QString> m_waitingKeys;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_writeTimer = nullptr;
    qint64 m_firstWaitingSince = 0;
    std::unique_ptr<QThreadPool> m_writer;
};
