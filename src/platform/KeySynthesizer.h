#pragma once

#include "platform/EventTap.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>

// Posts synthesized key presses to the focused window. A press is one key
// down and one key up with exactly the given modifiers: modifiers the user
// physically holds are released for the press and restored after it.
// Every event sent is noted first (on X11 in x11/SynthesizedKeyLog), so the keyboard
// monitor can tell the application's own keys from the user's.
class KeySynthesizer
{
public:
    // Where a press is posted; the cursor move uses the annotated tap.
    enum class Tap { session, annotatedSession };

    virtual ~KeySynthesizer() = default;

    // `count` presses of the key, one after another. Answers false when the
    // key can't be posted (no display, a key code without an X11 key).
    virtual bool pressKey(quint16 keyCode, quint64 modifierFlags, int count = 1, Tap tap = Tap::session) = 0;

    // Types a text key by key, each character with the key (and Shift) that
    // gives it in the current layout: for a target that can't be pasted
    // into. Answers false when a character has no such key; the characters
    // before it have been typed.
    virtual bool typeText(const QString &text) = 0;

    // Presses a key the user typed again (its native key code where known,
    // so that keys outside the key-code table come back too), with the
    // modifiers it was typed with.
    virtual bool replayKey(const KeyEvent &key) = 0;

    // Presses dead keys the user typed again and the key that completes
    // them, if typed yet, as `replayKey` does each: the first only once the
    // focused window has handled the keys sent before (Qt puts the character
    // a dead key and its letter compose ahead of the keys it hasn't handled
    // yet), and no other client's key between them (it would meet the dead
    // key there instead).
    virtual bool replayDeadKeys(const QList<KeyEvent> &keys)
    {
        return std::all_of(keys.cbegin(), keys.cend(), [this](const KeyEvent &key) { return replayKey(key); });
    }

    // While set, the user's keys are kept from the focused window (the
    // keyboard monitor still sees them and the engine replays them later);
    // the synthesizer's own presses go out all the same. Answers whether the
    // keys are held: another client's grab can prevent it.
    virtual bool setHoldingUserKeys(bool hold) = 0;

    // While set, the keys that type characters are kept from the focused
    // window too, and answered by `takeHeldKeys` with the others: for the
    // moment from the last look at the keys that landed to the press of a
    // key that can't be taken back. Answers whether they are kept; where a
    // synthesizer can't keep them they land as before.
    virtual bool setHoldingCharacters(bool hold)
    {
        Q_UNUSED(hold);
        return false;
    }

    // The user's key presses kept from the focused window since the last
    // call, in the order typed, each with its native key code, modifiers and
    // time stamp (modifier keys themselves left out). What was kept, not what
    // the monitor saw: a key the monitor sees late or one that slipped
    // through before the hold began is told apart by this list.
    virtual QList<KeyEvent> takeHeldKeys() = 0;

    // Whether keys sent are still on their way to the keyboard monitor
    // (it sees them through the event tap). No tap, no wait.
    virtual bool ownKeysInFlight() const { return false; }

    // How many key events this synthesizer has sent so far; a user's key
    // whose `ownKeysBefore` is at most the count taken before a press
    // reached the focused window before that press. 0 when not counted.
    virtual quint64 ownKeysSent() const { return 0; }
};
