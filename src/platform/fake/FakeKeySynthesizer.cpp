/*
 * Plays the key synthesizer for tests. Each press or replay is appended to `presses` and handed to
 * `onPress`, while typed text and replayed keys also go to lists of their own. `userTypes` sends a
 * key the user types to `heldKeys` or to `reachedTarget`, depending on the holding flags that
 * `setHoldingUserKeys` and `setHoldingCharacters` set. `takeHeldKeys` empties `heldKeys`.
 */
#include "platform/fake/FakeKeySynthesizer.h"

bool FakeKeySynthesizer::pressKey(quint16 keyCode, quint64 modifierFlags, int count, Tap tap)
{
    // A refused key records nothing and runs no callback, even with a count above one.
    if (refusedKeyCode == keyCode)
        return false;
    // A count of zero or less sends nothing but still answers true.
    for (int i = 0; i < count; ++i) {
        const Press press{keyCode, modifierFlags, tap, false};
        presses.append(press);
        if (onPress)
            onPress(press);
    }
    return true;
}

bool FakeKeySynthesizer::typeText(const QString &text)
{
    typedTexts.append(text);
    return true;
}

bool FakeKeySynthesizer::replayKey(const KeyEvent &key)
{
    replayedKeys.append(key);
    const Press press{key.keyCode, key.modifierFlags, Tap::session, true};
    presses.append(press);
    if (onPress)
        onPress(press);
    return true;
}

bool FakeKeySynthesizer::setHoldingUserKeys(bool hold)
{
    holding = hold;
    return true;
}

bool FakeKeySynthesizer::setHoldingCharacters(bool hold)
{
    // Character holding sticks only when the fake holds caret keys only; otherwise it stays false
    // and the call answers false, e.g. hold true with holdsCaretKeysOnly false gives false.
    holdingCharacters = hold && holdsCaretKeysOnly;
    return holdingCharacters;
}

QList<KeyEvent> FakeKeySynthesizer::takeHeldKeys()
{
    // Swapping with an empty list hands the held keys over and leaves `heldKeys` empty in one
    // step.
    QList<KeyEvent> taken;
    taken.swap(heldKeys);
    return taken;
}

quint64 FakeKeySynthesizer::ownKeysSent() const
{
    // Replayed keys count too, since `replayKey` also appends to `presses`.
    return countsKeysSent ? quint64(presses.size()) : 0;
}

void FakeKeySynthesizer::userTypes(const KeyEvent &key)
{
    // Without caret-only holding, every key is held while holding. With it, a special key is held,
    // and a character only while `holdingCharacters` is also set.
    if (holding && (!holdsCaretKeysOnly || key.isSpecialKey || holdingCharacters))
        heldKeys.append(key);
    else
        reachedTarget.append(key);
}
