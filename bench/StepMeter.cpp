// Loaded into the application with LD_PRELOAD by bench_startup: the longest
// step of its main thread (LongestStep.h) from the first turn of its event
// loop on, written to $ZS_STEP_METER_LOG as "<ms> <cpu ms>" whenever it grows,
// so that the figure is there while the application runs on.
#include "LongestStep.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <thread>

namespace {

void startMeter()
{
    auto *step = new LongestStep;
    auto *report = new QTimer(QCoreApplication::instance());
    QObject::connect(report, &QTimer::timeout, [step, written = QByteArray()]() mutable {
        const QByteArray line
            = QByteArray::number(step->longestSoFar()) + ' ' + QByteArray::number(step->longestCpuMs()) + '\n';
        if (line == written)
            return;
        QFile log(qEnvironmentVariable("ZS_STEP_METER_LOG"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate) && log.write(line) == line.size())
            written = line;
    });
    report->start(20);
}

const bool started = [] {
    std::thread([] {
        while (!QCoreApplication::instance())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QMetaObject::invokeMethod(QCoreApplication::instance(), startMeter, Qt::QueuedConnection);
    }).detach();
    return true;
}();

} // namespace
