#include "platform/Log.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <atomic>
#include <cstdio>
#include <syslog.h>

namespace Log {
namespace {

std::atomic_bool debugEnabled{false};

QMutex &outputMutex()
{
    static QMutex mutex;
    return mutex;
}

void write(int priority, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QMutexLocker lock(&outputMutex());
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    // syslog reaches the journal on systemd desktops and costs nothing elsewhere.
    syslog(priority, "%s", bytes.constData());
}

} // namespace

void error(const char *tag, const QString &detail)
{
    write(LOG_ERR, QStringLiteral("ERROR: #%1 - %2").arg(QLatin1String(tag), detail));
}

void warning(const char *tag, const QString &detail)
{
    write(LOG_WARNING, QStringLiteral("WARNING: #%1 - %2").arg(QLatin1String(tag), detail));
}

void line(const QString &text)
{
    write(LOG_NOTICE, text);
}

void debug(const QString &text)
{
    if (debugEnabled)
        write(LOG_DEBUG, text);
}

void setDebugMode(bool enabled)
{
    debugEnabled = enabled;
}

bool debugMode()
{
    return debugEnabled;
}

QString redirectToLogFile()
{
    const QString folder = Paths::applicationDocumentsDirectory();
    QDir().mkpath(folder);
    const QString path = Paths::logFilePath();
    const QByteArray encodedPath = QFile::encodeName(path);
    // Try the file first: a failed freopen would leave the process without standard error.
    std::FILE *probe = std::fopen(encodedPath.constData(), "a");
    if (!probe)
        return {};
    std::fclose(probe);
    QMutexLocker lock(&outputMutex());
    if (!std::freopen(encodedPath.constData(), "a", stderr))
        return {};
    return path;
}

} // namespace Log
