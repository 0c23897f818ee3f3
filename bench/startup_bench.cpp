// The whole application with an empty store and with 10,000 snippets: the time from
// process start to the running keyboard monitor (its log line), and the
// resident memory once it is idle (also with 20,000 snippets, to show what each
// costs). Needs an X display with RECORD, e.g.
//   xvfb-run -a -s "+extension RECORD +extension XTEST" dbus-run-session -- build/bench/bench_startup
#include "BenchSnippets.h"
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

// A data folder whose store holds `count` snippets, made once, and the
// settings of a user past the welcome window.
void useStoreWith(int count)
{
    static QSet<int> prepared;
    const QString dataHome = homePath() + QStringLiteral("/data-%1").arg(count);
    QDir().mkpath(dataHome);
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    if (prepared.contains(count))
        return;
    prepared.insert(count);
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(true);
    settings.setAutoPasteEnabled(true);
    settings.setPlaySound(false);
    settings.setWelcomeViewHasBeenShown(true);

    addBenchmarkSnippets(count);
    PersistenceController::resetForTesting();
}

// The application, started on the prepared home; stopped with SIGTERM when it goes.
class Application
{
public:
    Application()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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
        QElapsedTimer clock;
        clock.start();
        m_process.start(QStringLiteral(ZS_APPLICATION), {});
        QByteArray logged;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            logged += m_process.readAll();
            if (logged.contains(kMonitorRuns))
                return double(clock.nsecsElapsed()) / 1e9;
        }
        return -1;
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

private:
    QProcess m_process;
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
