#pragma once

#include "platform/EventTap.h"

// An event tap that tests drive by hand: `press` hands a key-down to the
// monitor as the real tap would, `click` a left mouse press.
class FakeEventTap : public EventTap
{
    Q_OBJECT

public:
    using EventTap::EventTap;

    bool startKeyTap() override;
    void stopKeyTap() override { m_keyTapRunning = false; }
    bool isKeyTapRunning() const override { return m_keyTapRunning; }
    void startMouseMonitor() override { m_mouseMonitorRunning = true; }
    void stopMouseMonitor() override { m_mouseMonitorRunning = false; }
    bool isMouseMonitorRunning() const override { return m_mouseMonitorRunning; }
    bool canSwallowKeys() const override { return m_canSwallowKeys; }
    QString errorString() const override { return m_errorString; }

    // The next starts fail with this reason (empty: they succeed).
    void setStartFailure(const QString &reason) { m_errorString = reason; }
    void setCanSwallowKeys(bool can) { m_canSwallowKeys = can; }

    // Delivered only while the key tap runs, as a real tap does.
    void press(const KeyEvent &event);
    void click();

    int startCount() const { return m_startCount; }

private:
    bool m_keyTapRunning = false;
    bool m_mouseMonitorRunning = false;
    bool m_canSwallowKeys = false;
    QString m_errorString;
    int m_startCount = 0;
};
