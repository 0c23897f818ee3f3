/*
 * Starts succeed unless a failure reason is set. Key and click events reach listeners only while
 * their monitor runs.
 */
#include "platform/fake/FakeEventTap.h"

bool FakeEventTap::startKeyTap()
{
    ++m_startCount;
    m_keyTapRunning = m_errorString.isEmpty();
    return m_keyTapRunning;
}

void FakeEventTap::press(const KeyEvent &event)
{
    if (m_keyTapRunning)
        Q_EMIT keyDown(event);
}

void FakeEventTap::click()
{
    if (m_mouseMonitorRunning)
        Q_EMIT leftMouseDown();
}
