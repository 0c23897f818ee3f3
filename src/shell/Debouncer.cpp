/*
 * A single-shot timer and one stored action: debounce replaces the action and restarts the timer,
 * and cancel stops both.
 */
#include "shell/Debouncer.h"

Debouncer::Debouncer(QObject *context, int delayMilliseconds)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMilliseconds);
    // A null context falls back to the timer itself, which also bounds the connection's life.
    QObject::connect(&m_timer, &QTimer::timeout, context ? context : &m_timer, [this] {
        // Taken out first: the action may debounce again.
        std::function<void()> action = std::move(m_action);
        m_action = nullptr;
        if (action)
            action();
    });
}

void Debouncer::debounce(std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start();
}

void Debouncer::cancel()
{
    m_timer.stop();
    m_action = nullptr;
}

bool Debouncer::isPending() const
{
    return m_timer.isActive();
}
