#pragma once

#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStringList>

#include <functional>

// One key for the typing tool (zs_typist, tests/support/typist): the
// character, the time from the press of the key before, and how long it is held.
struct TypedKey {
    char32_t character = 0;
    double gapMs = 0;
    double holdMs = 0;
};

// The keys that type `text`, each with the gap and hold time that the functions give.
inline QList<TypedKey> typedKeys(const QString &text, const std::function<double()> &gapMs,
                                 const std::function<double()> &holdMs)
{
    QList<TypedKey> keys;
    for (const char32_t character : text.toUcs4())
        keys.append({character, gapMs(), holdMs()});
    return keys;
}

// How a run of the typing tool went: its summary line (keys, events, time
// taken and how late the events were sent), or what went wrong.
struct TypingRun {
    bool typed = false;
    QString report;
};

// Types the keys on the display with the typing tool and waits until it is
// done; the event loop runs meanwhile, so other processes' reports are read
// as they come. Tests that include this define ZS_TYPIST as the tool's path.
inline TypingRun typeWithTypist(const QList<TypedKey> &keys, int timeoutMs)
{
    QByteArray script;
    for (const TypedKey &key : keys)
        script += QStringLiteral("%1 %2 U+%3\n")
                      .arg(key.gapMs, 0, 'f', 3)
                      .arg(key.holdMs, 0, 'f', 3)
                      .arg(uint(key.character), 4, 16, QLatin1Char('0'))
                      .toLatin1();
    QProcess typist;
    typist.start(QStringLiteral(ZS_TYPIST), {});
    TypingRun run;
    if (!typist.waitForStarted()) {
        run.report = QStringLiteral("the typing tool did not start");
        return run;
    }
    typist.write(script);
    typist.closeWriteChannel();
    if (!waitUntil([&typist] { return typist.state() == QProcess::NotRunning; }, timeoutMs)) {
        typist.terminate();
        typist.waitForFinished(5000);
        run.report = QStringLiteral("the typing tool was still typing after %1 ms").arg(timeoutMs);
        return run;
    }
    run.report = QString::fromUtf8(typist.readAllStandardOutput() + typist.readAllStandardError()).trimmed();
    run.typed = typist.exitStatus() == QProcess::NormalExit && typist.exitCode() == 0;
    return run;
}
