/*
 * Starts xterm with a fixed title and a log file, running a shell command in it. Start waits until
 * a window with that title is visible, activates it, and then checks that the active window
 * belongs to the xterm process. shown() rebuilds the visible text from the log.
 */
#include "TerminalWindow.h"

#include "E2eProcesses.h"

#include <QFile>

namespace {

// What the terminal shows, read from its log: its echo of each key, an
// erased character as "\b \b", a line break as "\r\n".
QString shownText(const QByteArray &log)
{
    QString shown;
    const QString text = QString::fromUtf8(log);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Erases apply to the last character but never cross a line break: "ab\b \bc" gives "ac".
        if (text.mid(i, 3) == QLatin1String("\b \b")) {
            if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n')))
                shown.chop(1);
            i += 2;
        } else if (text.at(i) == QLatin1Char('\r')) {
            // Dropping '\r' turns each "\r\n" into "\n".
            continue;
        } else {
            shown += text.at(i);
        }
    }
    return shown;
}

} // namespace

TerminalWindow::~TerminalWindow()
{
    // Killed first so the wait does not hang on a command that is still reading.
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool TerminalWindow::start(const QString &command, const QString &logFile)
{
    m_logFile = logFile;
    m_process.start(QStringLiteral("xterm"),
                    {QStringLiteral("-title"), QStringLiteral("zs-terminal-target"), QStringLiteral("-l"),
                     QStringLiteral("-lf"), logFile, QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                     command});
    if (!m_process.waitForStarted())
        return false;
    QString window;
    return waitUntil(
               [&window] {
                   window = visibleWindowsNamed(QStringLiteral("^zs-terminal-target$")).value(0);
                   return !window.isEmpty();
               },
               10000)
        && xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window})
        && waitUntil([this] { return activeWindowProcessId() == m_process.processId(); }, 10000);
}

QString TerminalWindow::shown() const
{
    QFile log(m_logFile);
    return log.open(QIODevice::ReadOnly) ? shownText(log.readAll()) : QString();
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
