/*
 * Makes folders that only this user can enter, under the runtime location or under the cache
 * location when there is none, and writes files into them in one step. folder creates and checks
 * each component in turn, so a link or a foreign owner anywhere on the way yields an empty path.
 * writeFile refuses a link at the target before QSaveFile writes a temporary file and renames it.
 */
#include "store/PrivateFiles.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// A folder of ours: created 0700 when missing, refused when it is a link or belongs to someone else.
bool ensurePrivateFolder(const QString &path)
{
    if (!Paths::ensurePrivateFolder(path))
        return false;
    struct stat info {};
    // lstat, not stat, so that a link to a folder fails S_ISDIR instead of being followed.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid();
}

} // namespace

namespace PrivateFiles {

QString folder(const QString &name)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        return {};
    const QString application = base + QStringLiteral("/zorvan-scrivel");
    if (!ensurePrivateFolder(application))
        return {};
    QString path = application;
    for (const QString &component : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("..") || component == QLatin1String("."))
            return {};
        path += QLatin1Char('/') + component;
        if (!ensurePrivateFolder(path))
            return {};
    }
    return path;
}

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    if (QFileInfo(path).isSymLink()) {
        *error = QStringLiteral("%1 is a symbolic link").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace PrivateFiles
