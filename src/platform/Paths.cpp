#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace Paths {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString groupContainer(const QString &groupIdentifier)
{
    const QString folder = dataHome() + QLatin1Char('/') + groupIdentifier;
    if (!QDir().mkpath(folder))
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
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/zorvan-scrivel");
    QDir().mkpath(folder);
    return folder;
}

QString logFilePath()
{
    return applicationDocumentsDirectory() + QLatin1Char('/') + QString::fromLatin1(kLogFileName);
}

} // namespace Paths
