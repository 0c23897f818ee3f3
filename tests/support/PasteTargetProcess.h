#pragma once

#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStringList>

// The target program with two text fields (zs_paste_target), started fresh
// for each test, and what it reported. Tests that include this define
// ZS_PASTE_TARGET as the program's path.
class PasteTarget
{
public:
    PasteTarget() = default;
    ~PasteTarget() { stop(); }
    PasteTarget(const PasteTarget &) = delete;
    PasteTarget &operator=(const PasteTarget &) = delete;

    // `--long-text` gives fields whose cost per key doesn't grow with their text.
    bool start(const QStringList &arguments = {}) { return startProgram(QStringLiteral(ZS_PASTE_TARGET), arguments); }
    // Another program that speaks the same lines (a window of another toolkit).
    bool startProgram(const QString &program, const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start(program, arguments);
        return waitUntil([this] { return processId != 0; }, 10000);
    }
    // The target quits when its input closes.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    void send(const QByteArray &command) { m_process.write(command + '\n'); }

    bool copyToClipboard(const QString &text)
    {
        copied = false;
        send("copy " + text.toUtf8().toBase64());
        return waitUntil([this] { return copied; });
    }
    bool reportClipboard()
    {
        clipboardReported = false;
        send("report-clipboard");
        return waitUntil([this] { return clipboardReported; });
    }

    qint64 processId = 0;
    quint64 windowId = 0;
    // Where the second field lies in the window, 0 when the target didn't say.
    int secondFieldY = 0;
    QString fields[2];
    QStringList firstFieldHistory;
    int cursor[2] = {0, 0};
    bool copied = false;
    bool clipboardReported = false;
    QStringList clipboardFormats;
    QString clipboardText;
    int clipboardImageBytes = 0;

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            const QByteArray &kind = words.value(0);
            if (kind == "ready") {
                windowId = words.value(1).toULongLong();
                processId = words.value(2).toLongLong();
                secondFieldY = words.value(3).toInt();
            } else if (kind == "text") {
                const int index = words.value(1).toInt();
                if (index != 0 && index != 1)
                    continue;
                fields[index] = QString::fromUtf8(QByteArray::fromBase64(words.value(2)));
                firstFieldHistory.append(fields[0]);
                cursor[index] = words.value(3).toInt();
            } else if (kind == "copied") {
                copied = true;
            } else if (kind == "clipboard") {
                clipboardFormats = QString::fromUtf8(QByteArray::fromBase64(words.value(1))).split(QLatin1Char('\n'));
                clipboardText = QString::fromUtf8(QByteArray::fromBase64(words.value(2)));
                clipboardImageBytes = words.value(3).toInt();
                clipboardReported = true;
            }
        }
    }

    QProcess m_process;
};

// Runs xdotool with the arguments; answers whether it succeeded.
inline bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
