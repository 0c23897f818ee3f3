#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs an action once, `delay` after the last of a burst of requests: each
// request cancels the action still waiting. The editor saves its text and
// fields through one, so that a save happens only when the user pauses.
//
// The action runs in the thread of `context` (the main thread for every
// current user); use a debouncer from that thread only.
class Debouncer
{
public:
    Debouncer(QObject *context, int delayMilliseconds);

    void debounce(std::function<void()> action);
    // Drops the waiting action, if any.
    void cancel();
    bool isPending() const;

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
