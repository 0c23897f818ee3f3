#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The longest time the event loop went without turning, from construction
// until `stop`, as a timer that asks to run every millisecond sees it.
class LongestStep
{
public:
    LongestStep()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(1);
    }
    qint64 stop()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }
    // The longest so far, the step going on left out, with the meter running on.
    qint64 longestSoFar() const { return m_longest; }
    // The most CPU the main thread used in one step: on a busy machine a
    // step also waits for the CPU, which the time alone does not tell apart.
    qint64 longestCpuMs() const { return m_longestCpuUs / 1000; }

private:
    static qint64 threadCpuUs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
    }
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        const qint64 cpu = threadCpuUs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpuUs = std::max(m_longestCpuUs, cpu - m_lastCpuUs);
        m_last = now;
        m_lastCpuUs = cpu;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpuUs = threadCpuUs();
    qint64 m_longest = 0;
    qint64 m_longestCpuUs = 0;
};
