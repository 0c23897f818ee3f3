/*
 * Checks how AccessibilityManager reacts to the fake accessibility permission. It decides whether
 * to switch the keyboard features off, whether to tell the user by alert or by notification, and
 * what it logs. The fixture turns on abbreviations, auto-paste and both capitalisation
 * corrections, and records each alert as "message|informative". Tests call checkTrusted with or
 * without an alert, or go through SettingsController's accessibility check hook when auto-paste is
 * switched on. TearDown also restores the C locale, which the quoting test changes.
 */
#include "typing/AccessibilityManager.h"

#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeAccessibilityPermission.h"
#include "platform/fake/FakeUserNotifications.h"
#include "store/SettingsController.h"
#include "support/CapturedLog.h"
#include "support/TestEnvironment.h"

#include <QLocale>

namespace {

class AccessibilityManagerTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        AccessibilityManager::resetForTesting();
        ServiceRegistry::install<AccessibilityPermission>(permission);
        ServiceRegistry::install<UserNotifications>(notifications);
        // The alert's two texts are joined with '|' so one string holds both and can be searched
        // for the missing piece.
        AccessibilityManager::shared().setAlertPresenter([this](const QString &message, const QString &informative) {
            alerts.append(message + QLatin1Char('|') + informative);
        });
        SettingsController &settings = SettingsController::shared();
        settings.setAbbreviationsEnabled(true);
        settings.setAutoPasteEnabled(true);
        settings.setCorrectDoubleUppercaseLettersEnabled(true);
        settings.setBeginNewSentencesWithUppercase(true);
    }
    void TearDown() override
    {
        AccessibilityManager::resetForTesting();
        QLocale::setDefault(QLocale::c());
        IsolatedTest::TearDown();
    }

    std::shared_ptr<FakeAccessibilityPermission> permission = std::make_shared<FakeAccessibilityPermission>();
    std::shared_ptr<FakeUserNotifications> notifications = std::make_shared<FakeUserNotifications>();
    QStringList alerts;
};

TEST_F(AccessibilityManagerTest, trustedChangesNothing)
{
    // The default fake permission is trusted, so nothing is switched off and nothing is shown.
    EXPECT_TRUE(AccessibilityManager::shared().checkTrusted(true));
    SettingsController &settings = SettingsController::shared();
    EXPECT_TRUE(settings.abbreviationsEnabled());
    EXPECT_TRUE(settings.autoPasteEnabled());
    EXPECT_TRUE(settings.correctDoubleUppercaseLettersEnabled());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(notifications->posted.isEmpty());
}

TEST_F(AccessibilityManagerTest, notTrustedSwitchesTheKeyboardFeaturesOffAndAlertsOnlyWhenAsked)
{
    permission->status = {false, {QStringLiteral("the X server's RECORD extension")}};
    // checkTrusted(false) gives no alert, yet the features still go off and a notification
    // explains why.
    EXPECT_FALSE(AccessibilityManager::shared().checkTrusted(false));
    SettingsController &settings = SettingsController::shared();
    EXPECT_FALSE(settings.abbreviationsEnabled());
    EXPECT_FALSE(settings.autoPasteEnabled());
    EXPECT_FALSE(settings.correctDoubleUppercaseLettersEnabled());
    EXPECT_FALSE(settings.beginNewSentencesWithUppercase());
    EXPECT_TRUE(alerts.isEmpty());
    // Without the alert a notification says why, once.
    ASSERT_EQ(notifications->posted.size(), 1);
    EXPECT_EQ(notifications->posted.first().title, QStringLiteral("Abbreviations are off"));
    EXPECT_TRUE(notifications->posted.first().body.contains(QStringLiteral("RECORD extension")));

    // Asking with an alert shows one that names the missing extension.
    EXPECT_FALSE(AccessibilityManager::shared().checkTrusted(true));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("RECORD extension")));
    settings.setAbbreviationsEnabled(true);
    // Abbreviations on again and a new failure still post no second notification, because the
    // notice is given once.
    EXPECT_FALSE(AccessibilityManager::shared().checkTrusted(false));
    EXPECT_EQ(notifications->posted.size(), 1);
}

TEST_F(AccessibilityManagerTest, nothingToSwitchOffNeedsNoNotice)
{
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(false);
    settings.setAutoPasteEnabled(false);
    settings.setCorrectDoubleUppercaseLettersEnabled(false);
    settings.setBeginNewSentencesWithUppercase(false);
    // Every feature is already off, so a refusal has nothing to report.
    permission->status = {false, {}};
    EXPECT_FALSE(AccessibilityManager::shared().checkTrusted(false));
    EXPECT_TRUE(notifications->posted.isEmpty());
}

TEST_F(AccessibilityManagerTest, switchingAutoPasteOnWithoutPermissionAlertsOnceAndLeavesItOff)
{
    SettingsController &settings = SettingsController::shared();
    // The hook makes switching auto-paste on run a checked, alerting permission test. The setting
    // is turned off first so that the later true is a real change.
    settings.setAccessibilityCheck([] { return AccessibilityManager::shared().checkTrusted(true); });
    settings.setAutoPasteEnabled(false);
    permission->status = {false, {}};
    // Refused: the setting reads back false and one alert is shown.
    settings.setAutoPasteEnabled(true);
    EXPECT_FALSE(settings.autoPasteEnabled());
    EXPECT_EQ(alerts.size(), 1);
}

// From a terminal the refusal reads in plain words with the session's real
// lack; the line of the other platform's words, code and all, is for debug mode.
TEST_F(AccessibilityManagerTest, aRefusedAutoPasteSaysWhatTheSessionLacks)
{
    SettingsController &settings = SettingsController::shared();
    settings.setAccessibilityCheck([] { return AccessibilityManager::shared().checkTrusted(true); });
    for (const bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "default level");
        settings.setAutoPasteEnabled(false);
        // Permission is refused again each round, and the setting is turned off first so that
        // switching it on runs the check anew.
        permission->status = {false, {QStringLiteral("the X server's RECORD extension")}};
        CapturedLog log(debugMode);
        settings.setAutoPasteEnabled(true);
        EXPECT_FALSE(settings.autoPasteEnabled());
        const QString text = log.text();
        EXPECT_TRUE(text.contains(QStringLiteral("ERROR: #htgrf3 - Auto-Paste stays off: typing snippets into other "
                                                 "windows needs the X server's RECORD extension.")))
            << text.toStdString();
        // The line with the error code and the other platform's call appears only in debug mode.
        EXPECT_EQ(text.contains(QStringLiteral("ERROR #htgrf3 - Unable to invoke CGEvent.tapCreate.")), debugMode)
            << text.toStdString();
    }
}

TEST_F(AccessibilityManagerTest, theNameIsQuotedTheLocaleWay)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // French quotes start with «, and US English wraps the application's name in curly quotes.
    EXPECT_TRUE(AccessibilityManager::shared().alertMessageText().startsWith(QStringLiteral("«")))
        << qPrintable(AccessibilityManager::shared().alertMessageText());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(
        AccessibilityManager::shared().alertMessageText().startsWith(QStringLiteral("“Zorvan Scrivel” would like")));
}

} // namespace
