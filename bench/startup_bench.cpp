// The whole application with an empty store and with 10,000 snippets: the time from
// process start to the running keyboard monitor (its log line), and the
// resident memory once it is idle (also with 20,000 snippets, to show what each
// costs). Then a start over 50,000 letters of about 370 characters
// (BenchSnippets.h), left in the tray or with the main window opened from the
// menu that a second start pops up, until it is idle:
//   longest_step_ms      the longest time its main thread went without
//                        turning its event loop (LongestStep.h, loaded into it)
//   longest_step_cpu_ms  the most CPU time the main thread used in one step
//   idle_after_s         when it last used more than a fifth of a core
//   cpu_ms               its CPU time until then and through its delayed launch steps
//   idle_RSS_MB          its resident memory then
// Needs an X display with RECORD and xdotool, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24 +extension RECORD +extension XTEST" dbus-run-session --
//   build/bench/bench_startup
#include "BenchSnippets.h"
#include "platform/UserDefaults.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

const QByteArray kMonitorRuns = "Adding Monitor for Events";

QString &homePath()
{
    static QString path;
    return path;
}

// XDG folders of this run only, set before anything reads them.
void useOwnHome(const QTemporaryDir &home)
{
    homePath() = home.path();
    for (const char *name : {"config", "cache", "state", "runtime"})
        QDir().mkpath(home.filePath(QString::fromLatin1(name)));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Each store size has a data folder of its own; this one until the first is chosen.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data-0"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
}

// A data folder whose store holds `count` snippets (letters with `letters`),
// made once, and the settings of a user past the welcome window.
void useStoreWith(int count, bool letters = false)
{
    static QSet<QString> prepared;
    const QString dataHome = homePath() + QStringLiteral("/data-%1%2").arg(count).arg(letters ? "-letters" : "");
    QDir().mkpath(dataHome);
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    if (prepared.contains(dataHome))
        return;
    prepared.insert(dataHome);
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(true);
    settings.setAutoPasteEnabled(true);
    settings.setPlaySound(false);
    settings.setWelcomeViewHasBeenShown(true);

    if (letters) {
        // A start like any after the first: the one-time migrations are done.
        for (const char *migrated : {"HasMigratedTo308", "HasMigratedToVersion23", "HasMigratedToVersion300g"})
            SettingsController::standardDefaults().setValue(QString::fromLatin1(migrated), true);
        writeBenchmarkStore(count, true);
        return;
    }
    addBenchmarkSnippets(count);
    PersistenceController::resetForTesting();
}

// The application, started on the prepared home; stopped with SIGTERM when it goes.
class Application
{
public:
    // With `meterSteps`, its main thread's longest step is measured from within.
    explicit Application(bool meterSteps = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (meterSteps) {
            QFile::remove(stepLogPath());
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZS_STEP_METER));
            environment.insert(QStringLiteral("ZS_STEP_METER_LOG"), stepLogPath());
        }
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Application()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Starts it and answers the seconds until its monitor runs; negative when it never did.
    double startAndTimeMonitor()
    {
        m_clock.start();
        m_process.start(QStringLiteral(ZS_APPLICATION), {});
        QByteArray logged;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            logged += m_process.readAll();
            if (logged.contains(kMonitorRuns))
                return double(m_clock.nsecsElapsed()) / 1e9;
        }
        return -1;
    }

    // Opens the main window as a user does at once: a second start pops the
    // menu up (again until it shows, the first ones may come before the
    // launch), and its "Snippet Editor" chosen. False when the window never showed.
    bool openMainWindowFromTheMenu()
    {
        const QDeadlineTimer deadline(20000);
        while (visibleWindows({}).isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QProcess::execute(QStringLiteral(ZS_APPLICATION), {});
            QThread::msleep(300);
        }
        // The first entry is Most Popular once the menu knows of used
        // snippets: its submenu is left again and the entry after it chosen.
        const QList<QStringList> tries{{QStringLiteral("Down"), QStringLiteral("Return")},
                                       {QStringLiteral("Left"), QStringLiteral("Down"), QStringLiteral("Return")}};
        for (const QStringList &keys : tries) {
            QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
            const QDeadlineTimer shown(2000);
            while (!shown.hasExpired()) {
                if (!visibleWindows(QStringLiteral("^Snippet Editor")).isEmpty())
                    return true;
                QThread::msleep(50);
            }
        }
        return false;
    }

    // Waits until its work is done: past its delayed launch steps (`atLeastSeconds`
    // after the start) and then two seconds without using a fifth of a core.
    // Answers the seconds from the start until it last did.
    double waitUntilIdle(double atLeastSeconds)
    {
        constexpr qint64 sampleMs = 50;
        constexpr double busyMs = sampleMs / 5.0;
        double lastBusy = 0;
        double cpuBefore = cpuMilliseconds();
        while (m_process.state() == QProcess::Running) {
            QThread::msleep(sampleMs);
            const double now = double(m_clock.elapsed()) / 1000.0;
            const double cpu = cpuMilliseconds();
            if (cpu - std::exchange(cpuBefore, cpu) > busyMs)
                lastBusy = now;
            if (now >= atLeastSeconds && now - lastBusy >= 2.0)
                break;
        }
        return lastBusy;
    }

    // User and system time the process has used so far: less sensitive to a busy machine than the wall time.
    double cpuMilliseconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the command name, which ends with the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
        return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }

    double residentMegabytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
        return 0;
    }

    // The longest step its main thread took and the most CPU one took, in ms.
    std::pair<double, double> longestStep() const
    {
        QFile log(stepLogPath());
        if (!log.open(QIODevice::ReadOnly))
            return {-1, -1};
        const QList<QByteArray> figures = log.readAll().trimmed().split(' ');
        return {figures.value(0).toDouble(), figures.value(1).toDouble()};
    }

private:
    static QString stepLogPath() { return homePath() + QStringLiteral("/steps.txt"); }

    // Its windows shown on the screen, by name when one is given.
    QStringList visibleWindows(const QString &name) const
    {
        QProcess search;
        QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
        if (name.isEmpty())
            arguments << QStringLiteral("--pid") << QString::number(m_process.processId());
        else
            arguments << QStringLiteral("--name") << name;
        search.start(QStringLiteral("xdotool"), arguments);
        search.waitForFinished(5000);
        return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcess m_process;
    QElapsedTimer m_clock;
};

void BM_StartToRunningMonitor(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    double cpuMilliseconds = 0;
    for (auto _ : state) {
        Application application;
        const double seconds = application.startAndTimeMonitor();
        if (seconds < 0) {
            state.SkipWithError("the keyboard monitor never ran (is there a display with RECORD?)");
            return;
        }
        state.SetIterationTime(seconds);
        cpuMilliseconds += application.cpuMilliseconds();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMilliseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToRunningMonitor)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdleResidentMemory(benchmark::State &state)
{
    useStoreWith(int(state.range(0)));
    for (auto _ : state) {
        Application application;
        if (application.startAndTimeMonitor() < 0) {
            state.SkipWithError("the keyboard monitor never ran (is there a display with RECORD?)");
            return;
        }
        // Idle: past the launch sequence's delayed steps.
        QThread::sleep(5);
        state.counters["idle_RSS_MB"] = application.residentMegabytes();
    }
}
BENCHMARK(BM_IdleResidentMemory)->Arg(0)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The second argument: 1 opens the main window from the menu at once, 0 leaves the application in the tray.
void BM_LongestStepOfStart(benchmark::State &state)
{
    useStoreWith(int(state.range(0)), true);
    const bool openWindow = state.range(1) != 0;
    double longest = 0;
    double longestCpu = 0;
    double idleAfter = 0;
    double cpuMilliseconds = 0;
    double residentMegabytes = 0;
    {
        // A start like any after the first: the first one merges the
        // library's history written by another process.
        Application first;
        if (first.startAndTimeMonitor() >= 0)
            first.waitUntilIdle(0);
    }
    for (auto _ : state) {
        Application application(true);
        if (application.startAndTimeMonitor() < 0) {
            state.SkipWithError("the keyboard monitor never ran (is there a display with RECORD?)");
            return;
        }
        if (openWindow && !application.openMainWindowFromTheMenu()) {
            state.SkipWithError("the main window never showed (is xdotool installed?)");
            return;
        }
        // Past the recount 1.5 s after the launch, and the trash emptied after 10 s.
        const double seconds = application.waitUntilIdle(12);
        state.SetIterationTime(seconds);
        idleAfter += seconds;
        cpuMilliseconds += application.cpuMilliseconds();
        residentMegabytes += application.residentMegabytes();
        const auto [step, stepCpu] = application.longestStep();
        longest = std::max(longest, step);
        longestCpu = std::max(longestCpu, stepCpu);
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["idle_after_s"] = benchmark::Counter(idleAfter, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(cpuMilliseconds, benchmark::Counter::kAvgIterations);
    state.counters["idle_RSS_MB"] = benchmark::Counter(residentMegabytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LongestStepOfStart)
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    // The store needs a GUI application; this process shows nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;
    useOwnHome(home);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
