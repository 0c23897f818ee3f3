// From the insertion engine's first paste key press to the snippet's text in
// a real target window, under an X server (run it under Xvfb with a window
// manager and the RECORD extension; see the README of the tests). The
// engine's own delays are set to zero, so the figure is what the paste itself
// costs: clipboard hand-over, the target's fetch and its insertion of the
// text. The second benchmark follows a typed abbreviation step by step.
//
//   bench_insertion            runs the benchmark (starts itself as the target)
//   bench_insertion --target   the target window: one text field that
//                              prints its length on every change
#include "platform/ServiceRegistry.h"
#include "platform/SharedInstance.h"
#include "platform/linux/QtClipboard.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11ClipboardCopy.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/XRecordEventTap.h"
#include "store/SettingsController.h"
#include "typing/AbbreviationsMonitor.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerMonitorInserter.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

int runTarget(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLineEdit field;
    field.setMaxLength(1 << 20);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("%lld\n", static_cast<long long>(text.size()));
        std::fflush(stdout);
    });
    // A line "set <text>" puts the text in the field, "copy <text>" puts it
    // on the clipboard as text, HTML and a small picture (the user's copy);
    // any other line clears the field.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&field, &application] {
        char buffer[256];
        const ssize_t size = read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            application.quit();
            return;
        }
        // Lines written together may come in one read.
        const QList<QByteArray> lines = QByteArray(buffer, static_cast<int>(size)).trimmed().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("set ")) {
                field.setText(QString::fromUtf8(line.mid(4)) + QLatin1Char(' '));
            } else if (line.startsWith("copy ")) {
                auto *copied = new QMimeData;
                copied->setText(QString::fromUtf8(line.mid(5)));
                copied->setHtml(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(line.mid(5))));
                QImage picture(64, 64, QImage::Format_RGB32);
                picture.fill(Qt::darkCyan);
                copied->setImageData(picture);
                QGuiApplication::clipboard()->setMimeData(copied);
            } else {
                field.clear();
            }
        }
    });
    field.show();
    field.activateWindow();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

// Notes when the engine sends its first paste key press.
class TimedSynthesizer : public KeySynthesizer
{
public:
    bool pressKey(quint16 keyCode, quint64 modifierFlags, int count, Tap tap) override
    {
        const bool result = m_inner.pressKey(keyCode, modifierFlags, count, tap);
        if (keyCode == 9 && !pasteSent.isValid())
            pasteSent.start();
        return result;
    }
    bool typeText(const QString &text) override { return m_inner.typeText(text); }
    bool replayKey(const KeyEvent &key) override { return m_inner.replayKey(key); }
    bool setHoldingUserKeys(bool hold) override { return m_inner.setHoldingUserKeys(hold); }
    QList<KeyEvent> takeHeldKeys() override { return m_inner.takeHeldKeys(); }

    QElapsedTimer pasteSent;

private:
    X11KeySynthesizer m_inner;
};

QString g_program;

// Each benchmark builds its own services and shared controllers and tears
// them all down when it ends, the keyboard monitor's record tap included, so
// that the next one starts from nothing (a tap left running keeps the X
// server's record context, and a monitor kept from before holds a tap that
// is gone).
class FreshServices
{
public:
    FreshServices() { tearDown(); }
    ~FreshServices() { tearDown(); }
    FreshServices(const FreshServices &) = delete;
    FreshServices &operator=(const FreshServices &) = delete;

private:
    static void tearDown()
    {
        // The controllers first: they still use the services as they stop.
        SharedInstances::resetAll();
        ServiceRegistry::clear();
    }
};

// Ends the target window when the benchmark ends, however it ends.
class TargetWindow
{
public:
    TargetWindow() = default;
    ~TargetWindow()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(1000);
        }
    }
    TargetWindow(const TargetWindow &) = delete;
    TargetWindow &operator=(const TargetWindow &) = delete;

    QProcess process;
};

// Starts the target window and waits until it is the active one.
bool startTarget(QProcess &target)
{
    target.start(g_program, {QStringLiteral("--target")});
    if (!target.waitForReadyRead(10000))
        return false;
    target.readAll();
    X11FrontmostApplication frontmost;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        const std::optional<RunningApplication> active = frontmost.activeApplication();
        if (active && active->processId == target.processId())
            return true;
        QTest::qWait(20);
    }
    return false;
}

// Reads the target's reports until its field is `length` long; false 5 s
// after `clock` started. It waits in the event loop, as the application does,
// so that the engine's timers and the clipboard's answers to the target run
// the moment they are due (a poll between passes would add its own wait to
// every step).
bool waitForLength(QProcess &target, int length, const QElapsedTimer &clock)
{
    QEventLoop loop;
    bool reached = false;
    const auto readReports = [&] {
        while (!reached && target.canReadLine()) {
            if (target.readLine().trimmed().toInt() == length) {
                reached = true;
                loop.quit();
            }
        }
    };
    QObject::connect(&target, &QProcess::readyReadStandardOutput, &loop, readReports);
    QTimer::singleShot(static_cast<int>(std::max<qint64>(0, 5000 - clock.elapsed())), &loop, &QEventLoop::quit);
    readReports();
    if (!reached)
        loop.exec();
    return reached;
}

void firstPasteToTextInTarget(benchmark::State &state)
{
    const FreshServices services;
    TargetWindow window;
    QProcess &target = window.process;
    if (!startTarget(target)) {
        state.SkipWithError("the target window didn't start (is there a display and a window manager?)");
        return;
    }

    auto synthesizer = std::make_shared<TimedSynthesizer>();
    ServiceRegistry::install<KeySynthesizer>(synthesizer);
    ServiceRegistry::install<Clipboard>(std::make_shared<QtClipboard>());
    SettingsController &settings = SettingsController::shared();
    settings.setAutoPasteEnabled(true);
    settings.setPlaySound(false);
    settings.setPasteBetweenSnippetPartsDelay(0);
    settings.setRestoreClipboardItemsDelay(0);

    const int length = static_cast<int>(state.range(0));
    QString snippet;
    for (int i = 0; i < length; ++i)
        snippet.append(QChar(u'a' + i % 26));
    PasteController &controller = PasteController::shared();

    for (auto _ : state) {
        target.write("clear\n");
        QTest::qWait(20);
        target.readAll();
        synthesizer->pasteSent.invalidate();
        QSignalSpy ended(&controller, &PasteController::insertionEnded);
        controller.paste(snippet, InsertedSnippet{}, std::nullopt);
        QElapsedTimer timeout;
        timeout.start();
        if (!waitForLength(target, length, timeout) || !synthesizer->pasteSent.isValid()) {
            state.SkipWithError("the text never arrived");
            break;
        }
        const qint64 elapsedNs = synthesizer->pasteSent.nsecsElapsed();
        state.SetIterationTime(static_cast<double>(elapsedNs) / 1e9);
        if (ended.isEmpty())
            ended.wait(5000);
    }
}
BENCHMARK(firstPasteToTextInTarget)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// A store of one snippet, "zsig".
class OneSnippetStore : public MonitorSnippetStore
{
public:
    std::optional<MonitorSnippet> snippetForAbbreviation(const QString &typedText) override
    {
        if (typedText != QLatin1String("zsig"))
            return std::nullopt;
        MonitorSnippet snippet;
        snippet.identifier = QStringLiteral("zsig");
        return snippet;
    }
    bool isExcluded(const QString &) override { return false; }
};

// The user's keyboard: keys pressed on a connection of their own, so that
// the application counts them as the user's.
class UserKeyboard
{
public:
    UserKeyboard()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~UserKeyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    void press(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
        XFlush(m_display);
    }
    void type(KeySym keysym)
    {
        press(keysym, true);
        press(keysym, false);
    }

private:
    Display *m_display;
};

// The typing road with the default waits, from the user's delimiter key to
// the snippet in a real target window: the record tap, the keyboard monitor
// and its lookup, then the insertion, to its end ("finished": the held keys
// follow).
// One line per step, each in ms since the delimiter's press was sent; "excess" is what the road takes beyond the
// specified waits (0.05 s before the start, the delay between parts before
// the paste). The user's clipboard belongs to the target window, copied there
// before each abbreviation; with the argument 1 the insertion takes it from
// the copy kept as it changes, with 0 it reads it when it starts.
void typedAbbreviationToTextWithDefaultWaits(benchmark::State &state)
{
    const FreshServices services;
    TargetWindow window;
    QProcess &target = window.process;
    UserKeyboard keyboard;
    if (!keyboard.isOpen() || !startTarget(target)) {
        state.SkipWithError("the target window didn't start (is there a display and a window manager?)");
        return;
    }
    auto frontmost = std::make_shared<X11FrontmostApplication>();
    ServiceRegistry::install<KeySynthesizer>(std::make_shared<X11KeySynthesizer>());
    const bool keptCopy = state.range(0) == 1;
    ServiceRegistry::install<Clipboard>(
        std::make_shared<QtClipboard>(keptCopy ? std::make_shared<X11ClipboardCopy>() : nullptr));
    ServiceRegistry::install<FrontmostApplication>(frontmost);
    auto tap = std::make_shared<XRecordEventTap>(
        frontmost, [](quint32 code, bool press) { return SynthesizedKeyLog::shared().takeOwnEvent(code, press); },
        [] { return SynthesizedKeyLog::shared().seenCount(); });
    ServiceRegistry::install<EventTap>(tap);
    ServiceRegistry::install<MonitorSnippetStore>(std::make_shared<OneSnippetStore>());
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(true);
    settings.setAutoPasteEnabled(true);
    settings.setPlaySound(false);
    settings.setPasteBetweenSnippetPartsDelay(0.1);
    settings.setRestoreClipboardItemsDelay(0);
    settings.setAbbreviationsTriggerType(AbbreviationTriggerType::delimiterKey);
    const double specifiedWaitsMs = 50 + settings.pasteBetweenSnippetPartsDelay() * 1000;

    const QString snippet = QStringLiteral("Kind regards, Ola");
    std::map<QString, std::vector<double>> stepsMs;
    QElapsedTimer clock;
    const auto note = [&](const QString &step) {
        if (clock.isValid())
            stepsMs[step].push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    };
    ServiceRegistry::install<MonitorInserter>(std::make_shared<PasteControllerMonitorInserter>([&](const QString &) {
        note(QStringLiteral("lookup"));
        auto text = std::make_unique<QTextDocument>();
        text->setPlainText(snippet);
        return std::optional<PasteControllerMonitorInserter::ResolvedSnippet>(
            {std::move(text), InsertedSnippet{}, {}, {}});
    }));
    const QObject context;
    QObject::connect(tap.get(), &EventTap::keyDown, &context, [&](const KeyEvent &key) {
        if (!key.isOwnEvent && key.characters == QLatin1String(" "))
            note(QStringLiteral("tap to monitor"));
    });
    PasteController &controller = PasteController::shared();
    QObject::connect(&controller, &PasteController::stepDone, &context, [&](PasteController::Step step) {
        static const std::map<PasteController::Step, QString> names{
            {PasteController::Step::macrosExpanded, QStringLiteral("macros")},
            {PasteController::Step::abbreviationDeleted, QStringLiteral("delete")},
            {PasteController::Step::pasteSent, QStringLiteral("paste sent")},
            {PasteController::Step::pasteFetched, QStringLiteral("paste fetched")},
            {PasteController::Step::finished, QStringLiteral("finished")}};
        note(names.at(step));
    });
    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    QElapsedTimer started;
    started.start();
    while (!monitor.isMonitoring() && started.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!monitor.isMonitoring()) {
        state.SkipWithError("the keyboard monitor didn't start (does the X server offer RECORD?)");
        return;
    }

    for (auto _ : state) {
        target.write("clear\n");
        target.write("copy user words\n");
        QTest::qWait(50);
        clock.invalidate();
        for (const KeySym key : {XK_z, XK_s, XK_i, XK_g})
            keyboard.type(key);
        QTest::qWait(50);
        target.readAll();
        QSignalSpy ended(&controller, &PasteController::insertionEnded);
        clock.start();
        keyboard.press(XK_space, true);
        keyboard.press(XK_space, false);
        if (!waitForLength(target, static_cast<int>(snippet.size()), clock)) {
            state.SkipWithError("the text never arrived");
            break;
        }
        const double shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        stepsMs[QStringLiteral("text shown")].push_back(shownMs);
        stepsMs[QStringLiteral("excess")].push_back(shownMs - specifiedWaitsMs);
        state.SetIterationTime(shownMs / 1000);
        if (ended.isEmpty())
            ended.wait(5000);
        QTest::qWait(50); // the replayed delimiter
    }

    std::printf("%-14s %10s %10s\n", "step", "median ms", "max ms");
    for (const char *name : {"tap to monitor", "lookup", "macros", "delete", "paste sent", "paste fetched",
                             "text shown", "finished", "excess"}) {
        std::vector<double> &times = stepsMs[QString::fromLatin1(name)];
        if (times.empty())
            continue;
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("%-14s %10.1f %10.1f\n", name, median, times.back());
        if (QLatin1String(name) == QLatin1String("excess")) {
            state.counters["excess_median_ms"] = median;
            state.counters["excess_max_ms"] = times.back();
        }
    }
}
BENCHMARK(typedAbbreviationToTextWithDefaultWaits)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--target")
        return runTarget(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    QApplication application(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
