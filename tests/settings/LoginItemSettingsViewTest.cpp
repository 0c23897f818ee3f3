/*
 * Checks that the login-item row's toggle adds and removes the autostart entry file and that its
 * label text depends on whether the app is already registered. Each test opens the row through the
 * shared settings-pane fixture, so it starts without an entry.
 */
#include "widgets/LoginItemSettingsView.h"

#include "SettingsTestSupport.h"
#include "shell/LoginItem.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>

namespace {

class LoginItemSettingsViewTest : public SettingsPaneTest
{};

TEST_F(LoginItemSettingsViewTest, TheToggleWritesAndRemovesTheAutostartEntry)
{
    // The fixture starts each test without an autostart entry, so the toggle starts unchecked.
    auto &row = open<LoginItemSettingsView>();
    EXPECT_FALSE(row.toggle()->isChecked());
    // Unregistered, the first label only has to end with the background sentence; any text before
    // it is not checked.
    EXPECT_TRUE(row.findChildren<QLabel *>().first()->text().endsWith(
        QStringLiteral("The app will launch in the background.")));

    // Each click writes or deletes the file at `LoginItem::autostartEntryPath()`, and the checkbox
    // follows the file's state.
    row.toggle()->click();
    EXPECT_TRUE(QFile::exists(LoginItem::autostartEntryPath()));
    EXPECT_TRUE(row.toggle()->isChecked());
    row.toggle()->click();
    EXPECT_FALSE(QFile::exists(LoginItem::autostartEntryPath()));
    EXPECT_FALSE(row.toggle()->isChecked());
}

TEST_F(LoginItemSettingsViewTest, RegisteredItSaysOnlyThatTheAppRuns)
{
    // The entry is registered before the row is built, so the row has to read the registered state
    // when it is made.
    ASSERT_TRUE(LoginItem::setEnabled(true));
    auto &row = open<LoginItemSettingsView>();
    EXPECT_TRUE(row.toggle()->isChecked());
    // Registered, the label must equal this sentence exactly, with no background sentence after
    // it.
    EXPECT_EQ(row.findChildren<QLabel *>().first()->text(),
              QStringLiteral("Ensure that Zorvan Scrivel is running when you need it."));
}

} // namespace
