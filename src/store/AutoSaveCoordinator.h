#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Calls an action once `timeout` passed without the application's own input
// (mouse presses, key presses, scrolling); input of other applications never
// counts. Idle until the first such event.
class InactivityMonitor : public QObject
{
    Q_OBJECT

public:
    InactivityMonitor(double timeoutSeconds, std::function<void()> onTimeout, QObject *parent = nullptr);
    ~InactivityMonitor() override;

    // Restarts the countdown.
    void reset();
    // Drops a pending countdown.
    void cancel();
    bool isCounting() const { return m_timer.isActive(); }
    void fireNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer m_timer;
    std::function<void()> m_onTimeout;
};

// Saves after inactivity, at once when the application stops being active,
// and when it quits.
class AutoSaveCoordinator : public QObject
{
    Q_OBJECT

public:
    AutoSaveCoordinator(double timeoutSeconds, std::function<void()> save, QObject *parent = nullptr);

    // A store access: the pending countdown is dropped; the next input starts a new one.
    void rearm() { m_monitor.cancel(); }
    InactivityMonitor &monitor() { return m_monitor; }

    void appWillResignActive();
    void appWillTerminate();

private:
    std::function<void()> m_save;
    InactivityMonitor m_monitor;
};
