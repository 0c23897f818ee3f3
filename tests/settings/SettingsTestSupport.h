/*
 * Fixture for settings-pane tests, built on the store fixture. SetUp resets the settings-related
 * singletons, installs a fake sound player and answers the accessibility check with "granted".
 * `open` builds one pane at a time and shows it for real. TearDown deletes the pane before
 * resetting the singletons again, so no pane outlives the state it was built against.
 */
#pragma once

#include "../store/StoreTestSupport.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "typing/CapitalizationBlackListStore.h"
#include "typing/SoundManager.h"

#include <QTest>
#include <QWidget>

#include <memory>

// Settings-pane tests: fresh settings, blacklist, sounds and store in the
// test's own folders, accessibility granted unless a test refuses it, and
// the pane under test shown offscreen.
class SettingsPaneTest : public StoreTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first so that its folders exist before the singletons are rebuilt
        // against them.
        StoreTest::SetUp();
        resetSingletons();
        ServiceRegistry::install<ExpansionSoundPlayer>(player);
        // Granting is the default; a test that needs refusal calls `grantAccessibility(false)`
        // again, which replaces this check.
        grantAccessibility(true);
    }
    void TearDown() override
    {
        // The pane is destroyed while the singletons it read from still exist, and only then are
        // they reset.
        pane.reset();
        resetSingletons();
        StoreTest::TearDown();
    }
    // Each singleton is dropped so the next `shared()` call builds a new one from the test's own
    // defaults.
    static void resetSingletons()
    {
        SmartSnippetProgressWindowController::resetForTesting();
        SoundManager::resetForTesting();
        CapitalizationBlackListStore::resetForTesting();
        LegacySettingsController::resetForTesting();
        SettingsController::resetForTesting();
    }
    // The accessibility check answers `trusted`; refused, it switches
    // abbreviations off as the real check does.
    void grantAccessibility(bool trusted)
    {
        // The lambda captures `trusted` by value, so each call gives the same answer until the
        // check is replaced.
        SettingsController::shared().setAccessibilityCheck([trusted] {
            if (!trusted) {
                SettingsController::sharedDefaults().setValue(QStringLiteral("AbbreviationsEnabled"), false);
                SettingsController::standardDefaults().setValue(QStringLiteral("AutoPasteEnabled"), false);
            }
            return trusted;
        });
    }

    // Any pane opened earlier is deleted when the new one takes its place. The returned reference
    // stays valid only until the next `open` or TearDown.
    template <typename Pane, typename... Args> Pane &open(Args &&...args)
    {
        auto *made = new Pane(std::forward<Args>(args)...);
        pane.reset(made);
        made->resize(600, made->sizeHint().height());
        made->show();
        // EXPECT rather than ASSERT, so a window that is never exposed is reported but the test
        // continues with the pane.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made));
        return *made;
    }

    static UserDefaults &standard() { return SettingsController::standardDefaults(); }
    static UserDefaults &group() { return SettingsController::sharedDefaults(); }
    static SettingsController &settings() { return SettingsController::shared(); }

    // Shared with the service registry, so tests can inspect what was played through this same
    // object.
    std::shared_ptr<FakeExpansionSoundPlayer> player = std::make_shared<FakeExpansionSoundPlayer>();
    // Owns the pane currently open; at most one exists at a time.
    std::unique_ptr<QWidget> pane;
};
