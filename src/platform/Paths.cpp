#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>

namespace Paths {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString groupContainer(const QString &groupIdentifier)
{
    const QString folder = dataHome() + QLatin1Char('/') + groupIdentifier;
    if (!ensurePrivateFolder(folder))
        return {};
    return folder;
}

QString applicationSupportFolder(const QString &name)
{
    return dataHome() + QLatin1Char('/') + name;
}

QString applicationDocumentsDirectory()
{
    return applicationSupportFolder(QString::fromLatin1(kApplicationSupportName));
}

QString settingsFolder()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zorvan-scrivel");
    ensurePrivateFolder(folder);
    return folder;
}

QString logFilePath()
{
    return applicationDocumentsDirectory() + QLatin1Char('/') + QString::fromLatin1(kLogFileName);
}

bool ensurePrivateFolder(const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // Others lose their access; the owner's own choice (a folder made read-only) stays.
    const mode_t wanted = info.st_mode & 0700;
    return (info.st_mode & 07777) == wanted || ::chmod(encoded.constData(), wanted) == 0;
}

bool makeFilePrivate(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode))
        return true;
    // Others lose their access; a file the owner made read-only stays so.
    const mode_t wanted = info.st_mode & 0600;
    return (info.st_mode & 07777) == wanted || ::chmod(encoded.constData(), wanted) == 0;
}

void makeApplicationFilesPrivate()
{
    const QStringList folders{
        dataHome() + QLatin1Char('/') + QString::fromLatin1(kGroupIdentifier),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zorvan-scrivel"),
        applicationDocumentsDirectory(),
        applicationSupportFolder(QString::fromLatin1(kBundleIdentifier)),
    };
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        ensurePrivateFolder(folder);
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            if (entry.isSymLink())
                continue;
            if (entry.isDir())
                ensurePrivateFolder(entry.filePath());
            else
                makeFilePrivate(entry.filePath());
        }
    }
}

} // namespace Paths
