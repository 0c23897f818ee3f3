#pragma once

#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeUserNotifications.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"
#include "typing/PasteController.h"
#include "typing/SoundManager.h"

#include <QSignalSpy>
#include <QStringList>

#include <algorithm>

// The insertion engine's platform services as recording fakes, for any test
// fixture to mix in. A pretend target window reads the clipboard whenever the
// paste key is pressed, so `events` is what the user would see happen: "⌫"
// per backspace, "paste:<text>" per paste, "key:<code>/<flags>" per other
// key, "←" per cursor step, "replay:<code>" per replayed key.
class InsertionFakes
{
protected:
    // Installs the fakes with the user's clipboard and a frontmost editor;
    // short delays; Auto-Paste on, no sound. After IsolatedTest::SetUp.
    void installInsertionFakes()
    {
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        ServiceRegistry::install<Clipboard>(clipboard);
        ServiceRegistry::install<KeySynthesizer>(keys);
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        ServiceRegistry::install<UserNotifications>(notifications);
        ServiceRegistry::install<ExpansionSoundPlayer>(sound);

        SettingsController &settings = SettingsController::shared();
        settings.setAutoPasteEnabled(true);
        settings.setPlaySound(false);
        settings.setPasteBetweenSnippetPartsDelay(0.005);
        settings.setRestoreClipboardItemsDelay(0.0);

        userClipboard = {{QStringLiteral("text/plain"), QByteArrayLiteral("user clip")},
                         {QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG-bytes")}};
        clipboard->current = userClipboard;
        frontmost->active = RunningApplication{
            42,    1234, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("editor"),
            false, false};

        keys->onPress = [this](const FakeKeySynthesizer::Press &press) { record(press); };
    }

    // Before IsolatedTest::TearDown.
    static void removeInsertionFakes()
    {
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
    }

    void record(const FakeKeySynthesizer::Press &press)
    {
        const quint64 modifiers = press.modifierFlags & ModifierFlag::modifierMask;
        if (press.replayed)
            events << QStringLiteral("replay:%1").arg(press.keyCode);
        else if (press.keyCode == VirtualKey::ansiV && (modifiers & ModifierFlag::command))
            events << QStringLiteral("paste:") + readAsTarget();
        else if (press.keyCode == VirtualKey::deleteKey && modifiers == 0)
            events << QStringLiteral("⌫");
        else if (press.keyCode == VirtualKey::leftArrow && press.tap == KeySynthesizer::Tap::annotatedSession)
            events << QStringLiteral("←");
        else
            events << QStringLiteral("key:%1/%2").arg(press.keyCode).arg(press.modifierFlags);
    }

    QString readAsTarget()
    {
        clipboard->fetch();
        return clipboard->plainText();
    }

    // The user types a key, as the keyboard monitor then sees it: kept from
    // the target while the engine holds keys; answers whether the monitor
    // must leave it to the replay.
    static bool userTypes(FakeKeySynthesizer &synthesizer, const KeyEvent &key)
    {
        synthesizer.userTypes(key);
        return PasteController::shared().holdBackIfPerformingAPaste(key);
    }
    bool userTypes(const KeyEvent &key) { return userTypes(*keys, key); }

    // Every text pasted into the target, in order.
    QString pastedText() const
    {
        QString text;
        for (const QString &event : events) {
            if (event.startsWith(QLatin1String("paste:")))
                text += event.mid(6);
        }
        return text;
    }
    qsizetype replayCount() const
    {
        return std::count_if(events.cbegin(), events.cend(),
                             [](const QString &event) { return event.startsWith(QLatin1String("replay:")); });
    }

    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeKeySynthesizer> keys = std::make_shared<FakeKeySynthesizer>();
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    std::shared_ptr<FakeUserNotifications> notifications = std::make_shared<FakeUserNotifications>();
    std::shared_ptr<FakeExpansionSoundPlayer> sound = std::make_shared<FakeExpansionSoundPlayer>();
    ClipboardContent userClipboard;
    QStringList events;
};

// The insertion engine against the recording fakes.
class InsertionTest : public IsolatedTest, protected InsertionFakes
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        installInsertionFakes();
    }

    void TearDown() override
    {
        removeInsertionFakes();
        IsolatedTest::TearDown();
    }

    // Inserts and waits until the insertion has ended (clipboard restored).
    bool insert(const QString &text, const std::optional<QString> &abbreviation = std::nullopt,
                SnippetType type = SnippetType::plainText)
    {
        QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
        PasteController::shared().paste(text, InsertedSnippet{type, false, {}}, abbreviation,
                                        [this] { ++completions; });
        return ended.wait(5000);
    }

    int completions = 0;
};
