// Loaded into the application with LD_PRELOAD, it measures how long the main
// thread goes without running its event loop: a timer there ticks every 10 ms,
// and a watching thread writes the longest time without a tick (a stall still
// going on counts too) to $ZS_HEARTBEAT_LOG whenever it grows, so that the
// figure is there however the program ends. Creating the file
// "$ZS_HEARTBEAT_LOG.start" starts the count afresh (the measurement script
// does so as it confirms the import). Build:
//   g++ -std=c++20 -O2 -shared -fPIC heartbeat.cpp -o heartbeat.so $(pkg-config --cflags --libs Qt6Core)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<qint64> lastTickMs{-1};
QElapsedTimer sinceStart;

void startHeartbeat()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] { lastTickMs = sinceStart.elapsed(); });
    lastTickMs = sinceStart.elapsed();
    timer->start(10);
}

void watch()
{
    const QString logPath = qEnvironmentVariable("ZS_HEARTBEAT_LOG", QStringLiteral("/tmp/heartbeat.log"));
    qint64 longest = 0;
    qint64 stalls = 0; // stalls over 100 ms
    qint64 previousGap = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (QFile::exists(logPath + QStringLiteral(".start"))) {
            QFile::remove(logPath + QStringLiteral(".start"));
            longest = 0;
            stalls = 0;
        }
        const qint64 last = lastTickMs;
        if (last < 0)
            continue;
        const qint64 gap = sinceStart.elapsed() - last;
        if (gap > 100 && previousGap <= 100)
            ++stalls;
        previousGap = gap;
        if (gap <= longest)
            continue;
        longest = gap;
        QFile log(logPath);
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(QByteArray("longest_stall_ms=") + QByteArray::number(longest)
                      + " stalls_over_100ms=" + QByteArray::number(stalls) + "\n");
    }
}

const bool started = [] {
    sinceStart.start();
    std::thread([] {
        while (!QCoreApplication::instance())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QMetaObject::invokeMethod(QCoreApplication::instance(), startHeartbeat, Qt::QueuedConnection);
        watch();
    }).detach();
    return true;
}();

} // namespace
