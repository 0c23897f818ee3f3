#pragma once

#include "platform/EventTap.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The event tap of an X11 session: XRecord observes the key and button
// presses of every client on a connection and a thread of its own; the
// thread turns each key-down into a KeyEvent with xkbcommon (keymap changes
// followed, dead keys composed) and hands it to the object's thread.
//
// XRecord only observes: a key has reached the focused window when the tap
// sees it, so `canSwallowKeys` is false.
//
// The recording thread uses only what the constructor was given (never the
// service registry, which the application empties while the thread may still
// run at exit): the frontmost-application service, kept alive by the tap, and
// what tells this application's own synthesized keys.
//
// Own keys are told exactly where the server records XTest requests: the
// tap records every client's FakeInput request too, and the server records
// a request just before the event it makes. A key that follows a FakeInput
// request of the synthesizer's own connection (known by its resource-id
// base), for that key, is ours; every other key is the user's, even one
// with the key code the synthesizer has just sent.
class XRecordEventTap : public EventTap
{
    Q_OBJECT

public:
    // Called on the tap's thread for a recorded key press or release;
    // answers whether this application synthesized it (on X11 the key
    // synthesizer's record of what it sent, SynthesizedKeyLog). Where the
    // synthesizer's requests are recorded it is called only for our own
    // keys, so that the record takes them, and its answer goes unused.
    using OwnEventCheck = std::function<bool(quint32 nativeKeyCode, bool isPress)>;
    // Called on the tap's thread: how many own events the check has told so
    // far (a key's `ownKeysBefore`).
    using OwnEventCount = std::function<quint64()>;

    // Without a frontmost service the keyboard monitor asks for the active
    // application itself; without a check no key counts as our own. Without
    // the synthesizer's resource-id base (0), or on a server that can't
    // record XTest requests, the check alone tells own keys, by key code.
    explicit XRecordEventTap(std::shared_ptr<FrontmostApplication> frontmost = {}, OwnEventCheck ownEventCheck = {},
                             OwnEventCount ownEventCount = {}, quint32 synthesizerIdBase = 0,
                             QObject *parent = nullptr);
    ~XRecordEventTap() override;

    bool startKeyTap() override;
    void stopKeyTap() override;
    bool isKeyTapRunning() const override { return m_keysWanted; }
    void startMouseMonitor() override;
    void stopMouseMonitor() override;
    bool isMouseMonitorRunning() const override { return m_clicksWanted; }
    bool canSwallowKeys() const override { return false; }
    QString errorString() const override { return m_errorString; }
    // Sends a marker through the server and waits until the recording
    // thread has read it: the keys ahead of it are the ones handled so far.
    bool deliverKeysHandledSoFar(int timeoutMs) override;

Q_SIGNALS:
    // The tap's thread has read a new keyboard layout (setxkbmap); keys
    // pressed from now on are read with it.
    void keymapReloaded();

private:
    class Recorder;

    bool ensureRecording();
    void stopRecordingIfIdle();
    void deliverKey(const KeyEvent &event);
    void deliverClick();
    void recordingEnded(const QString &reason);

    std::unique_ptr<Recorder> m_recorder;
    std::atomic<bool> m_keysWanted = false;
    std::atomic<bool> m_clicksWanted = false;
    QString m_errorString;
    const std::shared_ptr<FrontmostApplication> m_frontmost;
    const OwnEventCheck m_ownEventCheck;
    const OwnEventCount m_ownEventCount;
    const quint32 m_synthesizerIdBase;
};
