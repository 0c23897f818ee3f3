#include "store/StoreFileCheck.h"

#include "platform/Log.h"
#include "store/SqliteDatabase.h"
#include "store/StoreSchema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

QString walPath(const QString &storePath)
{
    return storePath + QStringLiteral("-wal");
}

QString shmPath(const QString &storePath)
{
    return storePath + QStringLiteral("-shm");
}

// Another connection (the share tool, or another of this process) holds the
// store open: its write-ahead log and index are live and must not be judged,
// copied or moved. Every connection locks a byte of the index; an
// open-file-description lock query sees those of this process too.
bool openElsewhere(const QString &storePath)
{
    const int descriptor = ::open(QFile::encodeName(shmPath(storePath)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_pid = 0;
    const bool locked = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return locked;
}

// A file cut short: its header counts more pages than it holds.
bool headerCountsMorePagesThanFileHolds(const QString &storePath, QString *error)
{
    QFile file(storePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return true;
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        *error = QStringLiteral("file is not a database");
        return true;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    // The page count is only kept by writers that also keep "valid for" equal to the change counter.
    if (changeCounter == validFor && pageCount > 0 && file.size() < pageSize * qint64(pageCount)) {
        *error = QStringLiteral("the file is shorter than its header says (%1 of %2 bytes)")
                     .arg(file.size())
                     .arg(pageSize * qint64(pageCount));
        return true;
    }
    return false;
}

// Whether an open database is a store of a version this program knows.
// A database without any table is a new, empty store. `thorough` also reads
// every page: wanted wherever the file could be written before its records
// are loaded (a migration is due) or a log is merged into it; otherwise the
// load reads every record anyway and a failed load writes nothing.
bool isSoundStore(SqliteDatabase &db, bool thorough, QString *error)
{
    auto tables = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table';"));
    QStringList present;
    while (tables.next())
        present << tables.text(0);
    if (tables.failed()) {
        *error = tables.error();
        return false;
    }
    if (present.isEmpty() || present == QStringList{QStringLiteral("sqlite_sequence")})
        return true;
    if (!present.contains(QLatin1String("SchemaVersion"))) {
        *error = QStringLiteral("the file has no SchemaVersion table; it is not a snippet store");
        return false;
    }
    const std::optional<qint64> version = db.integerScalar(QStringLiteral("SELECT max(version) FROM SchemaVersion;"));
    if (!version || *version > StoreSchema::kCurrentVersion) {
        *error = version ? QStringLiteral("the store was written by a newer version (schema %1)").arg(*version)
                         : QStringLiteral("the store's schema version is missing");
        return false;
    }
    for (const QString &table : StoreSchema::tablesOf(int(*version))) {
        if (!present.contains(table)) {
            *error = QStringLiteral("the table %1 of schema %2 is missing").arg(table).arg(*version);
            return false;
        }
    }
    if (!thorough && *version == StoreSchema::kCurrentVersion)
        return true;
    auto check = db.prepare(QStringLiteral("PRAGMA quick_check(1);"));
    if (!check.next()) {
        *error = check.failed() ? check.error() : db.error();
        return false;
    }
    const QString verdict = check.text(0);
    check.reset();
    if (verdict != QLatin1String("ok")) {
        *error = QStringLiteral("the file is damaged (%1)").arg(verdict);
        return false;
    }
    return true;
}

// The main file alone, read without writing anything.
bool mainFileIsSound(const QString &storePath, QString *error)
{
    if (headerCountsMorePagesThanFileHolds(storePath, error))
        return false;
    SqliteDatabase db;
    if (!db.openImmutable(storePath)) {
        *error = db.error();
        return false;
    }
    return isSoundStore(db, false, error);
}

// The main file with its write-ahead log merged, judged on a private copy so
// that the store itself stays as it is. None when it could not be judged.
std::optional<bool> mainFileWithLogIsSound(const QString &storePath, QString *error)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("check.sqlite"));
    if (!scratch.isValid() || !StoreFileCheck::copyWithLog(storePath, copy)) {
        *error = QStringLiteral("the store and its write-ahead log could not be copied for checking");
        return std::nullopt;
    }
    SqliteDatabase db;
    return db.open(copy) && isSoundStore(db, true, error);
}

// Renames a companion file out of SQLite's way, keeping it for the user.
bool moveAside(const QString &path, QStringList &moved)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    const QString target = path + QStringLiteral(".stray-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QFile::rename(path, target))
        return false;
    moved << target;
    return true;
}

bool moveCompanionsAside(const QString &storePath, StoreFileCheck &result)
{
    const bool moved
        = moveAside(walPath(storePath), result.movedAside) && moveAside(shmPath(storePath), result.movedAside);
    if (!result.movedAside.isEmpty())
        Log::warning("sT7wAl3x",
                     QStringLiteral("Files beside the store that do not belong to it were moved aside: ")
                         + result.movedAside.join(QStringLiteral(", ")));
    if (moved)
        return true;
    result.error = QStringLiteral("a write-ahead log that does not belong to the store could not be moved aside");
    return false;
}

} // namespace

bool StoreFileCheck::copyWithLog(const QString &storePath, const QString &copy)
{
    if (!QFile::copy(storePath, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const QString log = walPath(storePath);
    return !QFileInfo::exists(log)
        || (QFile::copy(log, walPath(copy))
            && QFile::setPermissions(walPath(copy), QFile::ReadOwner | QFile::WriteOwner));
}

QString StoreFileCheck::unwritableReason(const QString &storePath)
{
    for (const QString &path :
         {QFileInfo(storePath).absolutePath(), storePath, walPath(storePath), shmPath(storePath)}) {
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno != ENOENT)
            return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

StoreFileCheck StoreFileCheck::run(const QString &storePath)
{
    StoreFileCheck result;
    const QFileInfo store(storePath);
    if (store.isSymLink()) {
        result.error = QStringLiteral("the store file is a symbolic link");
        return result;
    }
    if (openElsewhere(storePath)) {
        result.usable = true;
        return result;
    }
    const QFileInfo wal(walPath(storePath));
    const bool hasLog = wal.exists() && wal.size() > 0;
    if (!store.exists() || store.size() == 0) {
        // Nothing to merge a log into: whatever lies beside a missing store belongs to another.
        result.usable = moveCompanionsAside(storePath, result);
        return result;
    }
    if (hasLog) {
        const std::optional<bool> sound = mainFileWithLogIsSound(storePath, &result.error);
        if (!sound)
            return result;
        if (*sound) {
            result.error.clear();
            result.usable = true;
            return result;
        }
    }
    if (mainFileIsSound(storePath, &result.error)) {
        result.error.clear();
        // A log that would break the store, or an index without any log, is not the store's own.
        const bool strayIndex = !wal.exists() && QFileInfo::exists(shmPath(storePath));
        result.usable = (!hasLog && !strayIndex) || moveCompanionsAside(storePath, result);
    }
    return result;
}
