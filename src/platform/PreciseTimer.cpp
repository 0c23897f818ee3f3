/*
 * Implements the one-shot timer on a timerfd that a QSocketNotifier watches, or on a single-shot
 * precise QTimer when timerfd_create fails. Every method checks which one the constructor made and
 * acts on it. The notifier is enabled only while a wait runs, and `expired` reads the expiry count
 * before it emits `timeout` once.
 */
#include "platform/PreciseTimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>

#include <unistd.h>

#include <algorithm>

PreciseTimer::PreciseTimer(QObject *parent)
    : QObject(parent)
{
    // The monotonic clock keeps a wall-clock change from moving the deadline. Non-blocking, the
    // read in `expired` returns at once when nothing is pending.
    m_descriptor = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_descriptor < 0) {
        m_fallback = new QTimer(this);
        m_fallback->setSingleShot(true);
        m_fallback->setTimerType(Qt::PreciseTimer);
        connect(m_fallback, &QTimer::timeout, this, &PreciseTimer::timeout);
        return;
    }
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    // Kept off until `start`, so an idle descriptor is never reported.
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &PreciseTimer::expired);
}

PreciseTimer::~PreciseTimer()
{
    // In the fallback the QTimer is a child QObject, and there is no descriptor to close.
    if (m_descriptor < 0)
        return;
    delete m_notifier;
    close(m_descriptor);
}

void PreciseTimer::start(std::chrono::microseconds wait)
{
    if (m_fallback) {
        // Rounding up means the fallback never fires early: 1500 µs becomes 2 ms.
        m_fallback->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
        return;
    }
    // A zero value would disarm the timer: the shortest wait is a nanosecond.
    const auto nanoseconds = std::max<long long>(std::chrono::nanoseconds(wait).count(), 1);
    itimerspec value{};
    // For example, 1'500'000'000 ns gives 1 s and 500'000'000 ns. `it_interval` stays zero from
    // `value{}`, so the timer fires once.
    value.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    value.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    // Setting it again also clears an expiry that wasn't read yet.
    timerfd_settime(m_descriptor, 0, &value, nullptr);
    m_notifier->setEnabled(true);
}

void PreciseTimer::stop()
{
    if (m_fallback) {
        m_fallback->stop();
        return;
    }
    // An all-zero itimerspec disarms the timer.
    const itimerspec disarmed{};
    timerfd_settime(m_descriptor, 0, &disarmed, nullptr);
    m_notifier->setEnabled(false);
}

void PreciseTimer::expired()
{
    quint64 expiries = 0;
    // Nothing to read: stopped or started again since the event loop looked.
    if (read(m_descriptor, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries))
        return;
    // Turned off after the read, so each `start` yields one `timeout`.
    m_notifier->setEnabled(false);
    Q_EMIT timeout();
}
