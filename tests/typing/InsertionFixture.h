/*
 * A fixture that runs the insertion engine against recording fakes. SetUp resets the paste and
 * sound controllers and registers shared fakes for the pasteboard, key synthesizer, frontmost
 * application, notifications and sound player. It sets quick timings with sound off and seeds the
 * clipboard with two formats of user content. Every synthesized key press goes through record(),
 * which turns it into an entry in `events`. insert() starts a paste and blocks until the
 * controller reports the insertion ended.
 */
#pragma once

#include "support/TestEnvironment.h"

#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeUserNotifications.h"
#include "store/SettingsController.h"
#include "typing/PasteController.h"
#include "typing/SoundManager.h"

#include <QSignalSpy>
#include <QStringList>

// The insertion engine against recording fakes. A pretend target window
// reads the clipboard whenever the paste key is pressed, so `events` is what
// the user would see happen: "⌫" per backspace, "paste:<text>" per paste,
// "key:<code>/<flags>" per other key, "←" per cursor step, "replay:<code>"
// per replayed key.
class InsertionTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Resetting both singletons here and in TearDown gives each test fresh controllers built
        // against the fakes installed below.
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        ServiceRegistry::install<Pasteboard>(pasteboard);
        ServiceRegistry::install<KeySynthesizer>(keys);
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        ServiceRegistry::install<UserNotifications>(notifications);
        ServiceRegistry::install<ExpansionSoundPlayer>(sound);

        SettingsController &settings = SettingsController::shared();
        settings.setAutoPasteEnabled(true);
        settings.setPlaySound(false);
        // A short gap between snippet parts and no wait before the clipboard is restored keep each
        // insertion, and so each test, quick.
        settings.setPasteBetweenSnippetPartsDelay(0.005);
        settings.setRestorePasteboardItemsDelay(0.0);

        // Two formats, text and image, let a test check that restoring brings back the whole
        // clipboard and not just its text.
        userClipboard = {{QStringLiteral("text/plain"), QByteArrayLiteral("user clip")},
                         {QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG-bytes")}};
        pasteboard->current = userClipboard;
        frontmost->active = RunningApplication{42, 1234, QStringLiteral("org.example.Editor"),
                                               QStringLiteral("Editor"), QStringLiteral("editor"), false, false};

        // Routes every synthesized press into record(), so the fake key synthesizer and `events`
        // stay in step.
        keys->onPress = [this](const FakeKeySynthesizer::Press &press) { record(press); };
    }

    void TearDown() override
    {
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        IsolatedTest::TearDown();
    }

    void record(const FakeKeySynthesizer::Press &press)
    {
        // Only the bits in modifierMask count, so other flag bits don't keep a plain backspace
        // from matching modifiers == 0.
        const quint64 modifiers = press.modifierFlags & ModifierFlag::modifierMask;
        // Replayed presses are checked first, so a replayed Command-V shows as "replay:" and is
        // not treated as a paste.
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
        // Fetching first makes the text read the clipboard as it is at the moment the paste key is
        // pressed.
        pasteboard->fetch();
        return pasteboard->plainText();
    }

    // Inserts and waits until the insertion has ended (clipboard restored).
    bool insert(const QString &text, const std::optional<QString> &abbreviation = std::nullopt,
                SnippetType type = SnippetType::plainText)
    {
        // The spy is made before paste() is called, so an insertion that ends at once is not
        // missed.
        QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
        PasteController::shared().paste(text, InsertedSnippet{type, false, {}}, abbreviation, [this] { ++completions; });
        // Returns false if the insertion has not ended within 5 seconds.
        return ended.wait(5000);
    }

    // The fakes are shared pointers, so the registry and the test both reach the same objects and
    // the test can read what they recorded.
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<FakeKeySynthesizer> keys = std::make_shared<FakeKeySynthesizer>();
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    std::shared_ptr<FakeUserNotifications> notifications = std::make_shared<FakeUserNotifications>();
    std::shared_ptr<FakeExpansionSoundPlayer> sound = std::make_shared<FakeExpansionSoundPlayer>();
    PasteboardContent userClipboard;
    QStringList events;
    int completions = 0;
};
