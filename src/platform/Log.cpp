#include "platform/Log.h"

#include "platform/LogPrivacy.h"
#include "platform/Paths.h"

#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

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

QString privateText(const QString &text)
{
    return debugEnabled ? text : QStringLiteral("(%1 characters)").arg(text.size());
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
    if (!Paths::ensurePrivateFolder(folder))
        return {};
    const QString path = Paths::logFilePath();
    const QByteArray encodedPath = QFile::encodeName(path);
    // Try the file first (made 0600: it holds what the user did): a failed
    // freopen would leave the process without standard error.
    const int probe = ::open(encodedPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (probe < 0)
        return {};
    ::close(probe);
    if (!Paths::makeFilePrivate(path))
        return {};
    QMutexLocker lock(&outputMutex());
    if (!std::freopen(encodedPath.constData(), "a", stderr))
        return {};
    return path;
}

} // namespace Log
