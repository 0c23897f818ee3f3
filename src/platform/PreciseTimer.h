#pragma once

#include <QObject>

#include <chrono>

class QSocketNotifier;
class QTimer;

// A one-shot timer that fires at its deadline, not up to a millisecond
// after it: QTimer under the GLib event loop waits in whole milliseconds,
// rounded up, on top of the wake-up itself. This one arms a timerfd that the
// event loop watches, and falls back to a precise QTimer where the system
// gives none.
class PreciseTimer : public QObject
{
    Q_OBJECT

public:
    explicit PreciseTimer(QObject *parent = nullptr);
    ~PreciseTimer() override;
    PreciseTimer(const PreciseTimer &) = delete;
    PreciseTimer &operator=(const PreciseTimer &) = delete;

    // Fires `timeout` once, `wait` from now; a wait still running is dropped.
    void start(std::chrono::microseconds wait);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    void expired();

    int m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_fallback = nullptr;
};
