#pragma once

#include "platform/KeySynthesizer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Records every press. `onPress` runs for each, so a test can play a target
// window (reading the clipboard on the paste key, for instance).
class FakeKeySynthesizer : public KeySynthesizer
{
public:
    struct Press {
        quint16 keyCode;
        quint64 modifierFlags;
        Tap tap;
        bool replayed;
    };

    bool pressKey(quint16 keyCode, quint64 modifierFlags, int count = 1, Tap tap = Tap::session) override;
    bool typeText(const QString &text) override;
    bool replayKey(const KeyEvent &key) override;
    bool setHoldingUserKeys(bool hold) override;
    bool setHoldingCharacters(bool hold) override;
    QList<KeyEvent> takeHeldKeys() override;
    quint64 ownKeysSent() const override;

    // The user types a key: kept back while holding (and answered by
    // takeHeldKeys), otherwise it reaches the target (`reachedTarget`).
    void userTypes(const KeyEvent &key);

    QList<Press> presses;
    // The keys typed again, as they were handed over.
    QList<KeyEvent> replayedKeys;
    QStringList typedTexts;
    bool holding = false;
    // As on the display: while holding, only the keys that move the caret
    // are kept, and characters only while `holdingCharacters` too.
    bool holdsCaretKeysOnly = false;
    bool holdingCharacters = false;
    QList<KeyEvent> heldKeys;
    QList<KeyEvent> reachedTarget;
    std::function<void(const Press &)> onPress;
    // Whether `ownKeysSent` counts the presses, as the display's synthesizer does.
    bool countsKeysSent = false;
    // A key the display refuses to press (answered false, nothing sent).
    std::optional<quint16> refusedKeyCode;
};
