#include "E2eProcesses.h"

#include "support/TestEnvironment.h"

#include <algorithm>

RunningApplication::RunningApplication()
{
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readLines(); });
}

RunningApplication::~RunningApplication()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void RunningApplication::start(const QStringList &arguments)
{
    m_process.start(QStringLiteral(ZS_APPLICATION), arguments);
}

void RunningApplication::readLines()
{
    m_process.setReadChannel(QProcess::StandardError);
    while (m_process.canReadLine())
        m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
}

bool RunningApplication::hasLine(const QString &text) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&text](const QString &line) { return line.contains(text); });
}

bool RunningApplication::waitForLine(const QString &text, int timeoutMs)
{
    return waitUntil([this, &text] { return hasLine(text); }, timeoutMs);
}

bool RunningApplication::waitForFinished(int timeoutMs)
{
    return waitUntil([this] { return !isRunning(); }, timeoutMs);
}

bool RunningApplication::terminate(int timeoutMs)
{
    m_process.terminate();
    if (!waitForFinished(timeoutMs))
        return false;
    readLines();
    const bool clean = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    if (!clean)
        m_lines.append(m_process.exitStatus() == QProcess::CrashExit ? QStringLiteral("[crashed]")
                                                                     : QStringLiteral("[exit code %1]").arg(m_process.exitCode()));
    return clean;
}

PasteTarget::PasteTarget()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
}

PasteTarget::~PasteTarget()
{
    // The target quits when its input closes.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(3000);
}

bool PasteTarget::start()
{
    m_process.start(QStringLiteral(ZS_PASTE_TARGET), {});
    return waitUntil([this] { return processId != 0; }, 10000);
}

bool PasteTarget::activate()
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(windowId)})
           && waitUntil([this] { return activeWindowProcessId() == processId; }, 10000);
}

void PasteTarget::send(const QByteArray &command)
{
    m_process.write(command + '\n');
}

bool PasteTarget::copyToClipboard(const QString &text)
{
    copied = false;
    send("copy " + text.toUtf8().toBase64());
    return waitUntil([this] { return copied; }, 10000);
}

bool PasteTarget::reportClipboard()
{
    clipboardReported = false;
    send("report-clipboard");
    return waitUntil([this] { return clipboardReported; }, 10000);
}

bool PasteTarget::waitForFirstField(const QString &text, int timeoutMs)
{
    return waitUntil([this, &text] { return m_fields[0] == text; }, timeoutMs);
}

void PasteTarget::readLines()
{
    while (m_process.canReadLine()) {
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        const QByteArray &kind = words.value(0);
        if (kind == "ready") {
            windowId = words.value(1).toULongLong();
            processId = words.value(2).toLongLong();
        } else if (kind == "text") {
            const int index = words.value(1).toInt();
            if (index == 0 || index == 1)
                m_fields[index] = QString::fromUtf8(QByteArray::fromBase64(words.value(2)));
        } else if (kind == "copied") {
            copied = true;
        } else if (kind == "clipboard") {
            clipboardText = QString::fromUtf8(QByteArray::fromBase64(words.value(2)));
            clipboardImageBytes = words.value(3).toInt();
            clipboardReported = true;
        }
    }
}

namespace {

// Standard output of a command, empty when it failed.
QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool typeKeys(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool pressKeys(const QString &keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

qint64 activeWindowProcessId()
{
    return outputOf(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")})
        .trimmed()
        .toLongLong();
}

namespace {

QStringList visibleWindows(const QString &option, const QString &value)
{
    return outputOf(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), option, value})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QStringList visibleWindowsNamed(const QString &name)
{
    return visibleWindows(QStringLiteral("--name"), name);
}

QStringList visiblePopupWindows(qint64 processId)
{
    const QStringList windows = visibleWindows(QStringLiteral("--pid"), QString::number(processId));
    QStringList popups;
    for (const QString &window : windows) {
        // Menus bypass the window manager; their window type may still say "normal".
        const QString state = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        if (state.contains(QLatin1String("Override Redirect State: yes")))
            popups.append(window);
    }
    return popups;
}
