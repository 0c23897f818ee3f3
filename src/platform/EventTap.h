#pragma once

#include "platform/FrontmostApplication.h"

#include <QMetaType>
#include <QObject>
#include <QString>

// One key-down as the keyboard monitor sees it.
//
// Key codes and modifier flags come twice: as virtual key codes and
// modifier bits (VirtualKeyCodes.h: Return 36, Space 49, Command bit 20, ...), which the monitor's rules and
// the replay of held-back keys use, and natively (the X key code and the
// X modifier state with the keyboard group in bits 13-14), which the
// keyboard-layout mapping turns into characters.
struct KeyEvent {
    // The virtual key code (VirtualKeyCodes.h); kNoKeyCode when the key has none.
    quint16 keyCode = kNoKeyCode;
    // The modifier bits held at the press (ModifierFlag in VirtualKeyCodes.h).
    quint64 modifierFlags = 0;
    quint32 nativeKeyCode = 0;
    quint32 nativeModifiers = 0;
    // The keysym of the key's level at the press (before Caps Lock
    // capitalises it), read with the keymap of that moment: another program
    // may map a character on a spare key for one press and map it back
    // right after. 0 when unknown.
    quint32 keysym = 0;
    // A program mapped the key itself (a typing tool maps a character the
    // layout lacks on a spare key for one press and maps it back): pressed
    // again, the key may type something else, or nothing.
    bool keyMappedByAProgram = false;
    // The X server's time of the press in ms; with the native key code it
    // names one press. 0 when unknown.
    quint32 timestamp = 0;
    // How many of this application's own synthesized key events the tap had
    // seen before this key: where it landed among them in the server's order
    // (compare KeySynthesizer::ownKeysSent); for one of our own keys, its
    // place among them. 0 when unknown.
    quint64 ownKeysBefore = 0;
    // The text the key produced in the focused window, dead-key sequences
    // composed; empty for a dead key and for keys without text.
    QString characters;
    // The key completed a dead-key or compose sequence: `characters` holds the
    // composed text, which the layout lookup of the single key can't know.
    bool composed = false;
    // Arrows, function keys, Tab, Return, BackSpace, Delete, Escape and the like.
    bool isSpecialKey = false;
    // Synthesized by this application (the insertion engine's own keys).
    bool isOwnEvent = false;
    // The application whose window had the focus at the press, when the tap
    // found it out (off the main thread); otherwise the monitor asks.
    bool applicationKnown = false;
    std::optional<RunningApplication> application;

    static constexpr quint16 kNoKeyCode = 0xFFFF;

    // The same key with the same modifiers and text.
    bool operator==(const KeyEvent &other) const
    {
        return keyCode == other.keyCode && modifierFlags == other.modifierFlags && nativeKeyCode == other.nativeKeyCode
            && nativeModifiers == other.nativeModifiers && characters == other.characters && composed == other.composed
            && isSpecialKey == other.isSpecialKey && isOwnEvent == other.isOwnEvent;
    }
};
Q_DECLARE_METATYPE(KeyEvent)

// The system-wide key-down tap and the left-mouse-down monitor.
//
// Events of every application arrive on the object's (main) thread through
// the signals, in the order they were typed. A tap may only observe: when
// `canSwallowKeys` is false, a key that the monitor "swallows" has already
// reached the focused window, and whoever acts on the swallow must undo it.
class EventTap : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~EventTap() override = default;

    // Starts delivering key-downs; answers false, with `errorString` saying why,
    // when the system offers no way to watch the keyboard.
    virtual bool startKeyTap() = 0;
    virtual void stopKeyTap() = 0;
    virtual bool isKeyTapRunning() const = 0;

    virtual void startMouseMonitor() = 0;
    virtual void stopMouseMonitor() = 0;
    virtual bool isMouseMonitorRunning() const = 0;

    virtual bool canSwallowKeys() const = 0;

    // Why the tap could not start, for the user.
    virtual QString errorString() const = 0;

    // Before it returns, emits `keyDown` for every key the system has handled
    // up to now, also those still on their way through the tap, waiting at
    // most `timeoutMs`; answers false when it couldn't make sure in time.
    // A tap that delivers each key as it is handled has nothing to wait for.
    virtual bool deliverKeysHandledSoFar(int timeoutMs)
    {
        Q_UNUSED(timeoutMs);
        return true;
    }

Q_SIGNALS:
    void keyDown(const KeyEvent &event);
    void leftMouseDown();
    // The tap stopped on its own (the display went away).
    void tapFailed(const QString &reason);
};
