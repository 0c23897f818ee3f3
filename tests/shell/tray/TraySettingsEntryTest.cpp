/*
 * Checks that the tray's preference menu puts "All Settings…" and a separator ahead of its fixed
 * entries only when the status menu host supplies a settings-window callback. It also checks that
 * triggering that first entry calls the callback exactly once.
 */
#include "FakeMenuSnippetSource.h"
#include "FakeStatusMenuHost.h"
#include "platform/ServiceRegistry.h"
#include "shell/tray/TrayMenuController.h"
#include "support/TestEnvironment.h"

#include <QMenu>

namespace {

// Separators show as "-", so the expected lists spell out menu order with the dividers included.
QStringList entriesOf(QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

class TraySettingsEntryTest : public IsolatedTest
{};

// The Settings submenu of the tray leads to the settings window when the
// application gives it the way there.
TEST_F(TraySettingsEntryTest, AllSettingsOpensTheSettingsWindowWhereTheApplicationOffersIt)
{
    int opened = 0;
    // Each pass installs a fresh host before the controller is built; the not-offered pass leaves
    // onOpenSettingsWindow unset.
    for (const bool offered : {false, true}) {
        auto host = std::make_shared<FakeStatusMenuHost>();
        host->onIsTrusted = [] { return true; };
        if (offered)
            host->onOpenSettingsWindow = [&opened] { ++opened; };
        ServiceRegistry::install<StatusMenuHost>(host);
        TrayMenuController controller(std::make_shared<FakeMenuSnippetSource>());
        controller.setUpMenus();
        const QStringList entries = entriesOf(controller.preferenceMenu());
        if (!offered) {
            EXPECT_EQ(entries, (QStringList{"Auto-Paste", "Abbreviations", "Launch at login"}));
            continue;
        }
        ASSERT_EQ(entries, (QStringList{"All Settings…", "-", "Auto-Paste", "Abbreviations", "Launch at login"}));
        controller.preferenceMenu()->actions().first()->trigger();
        EXPECT_EQ(opened, 1);
    }
}

} // namespace
