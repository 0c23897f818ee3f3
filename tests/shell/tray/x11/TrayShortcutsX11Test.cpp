/*
 * Drives the tray menu through real X11 global key grabs by sending key presses with xdotool
 * against a store seeded with two folders and three snippets. SetUp installs the status menu
 * services and a fake host that records pastes. It then builds the menus and stores the menu
 * shortcut and a folder shortcut; the tests expect those stored values to take effect as grabs.
 * One test follows a search, a paste and a folder-limited opening. The other grabs a key on a
 * second X connection first and expects a notification when the application asks for the same
 * combination.
 */
#include "app/LinuxPlatformServices.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeUserNotifications.h"
#include "shell/ApplicationActivation.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/tray/FakeStatusMenuHost.h"
#include "shell/tray/KeyCombinationForms.h"
#include "shell/tray/MenuShortcutBinding.h"
#include "shell/tray/MenuTestSupport.h"
#include "shell/tray/StatusMenuSetup.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/StoreTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTextDocument>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "support/InputGrabProbe.h"

namespace {

// Each constant is paired by name with the xdotool keys the tests press; the tests rely on the
// grab made from it answering exactly those presses.
constexpr KeyShortcut ctrlAltM{46, ModifierFlag::command | ModifierFlag::option};
constexpr KeyShortcut ctrlAltK{40, ModifierFlag::command | ModifierFlag::option};
constexpr KeyShortcut ctrlAltJ{38, ModifierFlag::command | ModifierFlag::option};

void pressKeys(const QString &keys)
{
    // execute blocks until xdotool exits, so the key events have been sent before the caller
    // starts waiting for their effect.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// The application shell as the tray menu sees it, over a real store, with
// the X11 key grabs of installStatusMenuServices.
class TrayShortcutsX11Test : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Category *work = controller().newFolder({});
        work->setTitle("Work");
        home = controller().newFolder({});
        home->setTitle("Home");
        // Greeting sits in Work, Address in Home and Loose in no folder. Typing "add" then narrows
        // the menu to Home and Address, and the Work shortcut shows only Greeting.
        snippet("Greeting", "grt", work);
        snippet("Address", "addr", home);
        snippet("Loose", "lo", nullptr);

        notifications = std::make_shared<FakeUserNotifications>();
        ServiceRegistry::install<UserNotifications>(notifications);
        // The notification fake is installed first, so a grab that fails while the services are
        // being set up or later can still be reported and counted.
        installStatusMenuServices(makeGlobalShortcuts());
        auto host = std::make_shared<FakeStatusMenuHost>();
        host->onIsTrusted = [] { return true; };
        // The menu takes the keyboard as the application does.
        host->onActivateApplication = [] { ApplicationActivation::shared().activateAsRegularApp(true); };
        host->onPaste = [this](const QTextDocument &text, const InsertedSnippet &, std::function<void()>) {
            pasted.append(text.toPlainText());
        };
        ServiceRegistry::install<StatusMenuHost>(host);
        WindowsAndViewsManager::shared().setStatusMenuFactory([] { return makeStatusMenu(); });
        WindowsAndViewsManager::shared().trayMenuController()->setUpMenus();
        // The menu shortcut is stored only after setUpMenus; the test expects this stored value to
        // produce the grab that ctrl+alt+m answers.
        SettingsController::standardDefaults().setValue(MenuShortcutBinding::settingsKey,
                                                        storedShortcutValue(ctrlAltM));
        // Giving the Work folder ctrl+alt+k is what makes the second opening in the first test
        // list only Work and its snippet.
        work->setShortcutValue(FolderShortcut{ctrlAltK.keyCode, ctrlAltK.modifierFlags});
    }
    void TearDown() override
    {
        // A menu left open by a failed assertion is closed here, so the next test does not start
        // with the keyboard still grabbed.
        if (QMenu *menu = openMenu(0))
            menu->close();
        WindowsAndViewsManager::resetForTesting();
        uninstallStatusMenuServices();
        StoreTest::TearDown();
    }

    void snippet(const QString &title, const QString &abbreviation, Category *folder)
    {
        Snippet *made = makeSnippet(abbreviation, 0, "Text of " + title);
        // A custom title set right after the text survives the title's regeneration.
        made->applyTitle(title);
        made->setCategoryPrimitive(folder);
    }

    // The menu that the keys pressed pop up, once it holds the keyboard and
    // the pointer; none when none opened.
    static QMenu *menuOpenedBy(const QString &keys)
    {
        pressKeys(keys);
        QMenu *menu = openMenu();
        // A menu counts only once it has grabbed both keyboard and pointer within 3 s. Otherwise
        // the typed keys could land elsewhere, so nullptr is returned and the caller's ASSERT_NE
        // fails.
        if (menu && !waitUntil([] { return keyboardAndPointerAreGrabbed(); }, 3000))
            return nullptr;
        return menu;
    }

    static void closeWithEscape(QMenu *menu)
    {
        pressKeys("Escape");
        // If Escape has not hidden the menu within 2 s, closeMenu closes it directly, so the next
        // opening starts from a closed menu.
        if (!waitUntil([menu] { return !menu->isVisible(); }, 2000))
            closeMenu(menu);
    }

    Category *home = nullptr;
    std::shared_ptr<FakeUserNotifications> notifications;
    QStringList pasted;
};

TEST_F(TrayShortcutsX11Test, GlobalShortcutShowsEverySnippetAndAFolderShortcutOnlyItsFolder)
{
    QMenu *menu = menuOpenedBy("ctrl+alt+m");
    ASSERT_NE(menu, nullptr) << "the menu shortcut pops the menu up";
    EXPECT_TRUE(shownEntries(menu).contains("Snippet Editor")) << shownEntries(menu).join('|').toStdString();

    // Typing goes to the search field; Down and Return insert the first result.
    pressKeys("a");
    pressKeys("d");
    pressKeys("d");
    EXPECT_TRUE(waitUntil(
        [menu] {
            // Entries read as title, a tab, then the abbreviation. Only the Home folder header and
            // its one match remain after "add".
            return shownEntries(menu) == QStringList{"Home", "Address\taddr"};
        },
        2000))
        << shownEntries(menu).join('|').toStdString();
    pressKeys("Down");
    pressKeys("Return");
    // pasted is filled by the host's onPaste, so this confirms that Down and Return reached the
    // first result and inserted its text.
    EXPECT_TRUE(waitUntil([this] { return pasted == QStringList{"Text of Address"}; }, 2000));
    if (menu->isVisible())
        closeWithEscape(menu);

    menu = menuOpenedBy("ctrl+alt+k");
    ASSERT_NE(menu, nullptr) << "the folder shortcut pops the menu up";
    EXPECT_EQ(shownEntries(menu), (QStringList{"Work", "Greeting\tgrt"}));
    closeWithEscape(menu);

    // After the folder-limited opening, the menu shortcut shows everything again.
    menu = menuOpenedBy("ctrl+alt+m");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(shownEntries(menu).contains("Snippet Editor"));
    closeWithEscape(menu);
}

TEST_F(TrayShortcutsX11Test, ShortcutHeldByAnotherProgramIsReportedToTheUser)
{
    // A separate Display connection acts as another program holding ctrl+alt+j on the root window.
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const int keyCode = XKeysymToKeycode(other, XK_j);
    // XSync flushes the grab to the server, so it is already in place before the folder shortcut
    // below tries to take the same key.
    XGrabKey(other, keyCode, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    // Setting the shortcut makes the application grab ctrl+alt+j. Since that grab is taken,
    // exactly one notification is expected, and its body must mention another program.
    home->setShortcutValue(FolderShortcut{ctrlAltJ.keyCode, ctrlAltJ.modifierFlags});
    ASSERT_EQ(notifications->posted.size(), 1);
    EXPECT_TRUE(notifications->posted.at(0).body.contains("another program"))
        << notifications->posted.at(0).body.toStdString();

    // Releasing the grab and closing the connection leaves the key free for later tests.
    XUngrabKey(other, keyCode, ControlMask | Mod1Mask, DefaultRootWindow(other));
    XCloseDisplay(other);
}

} // namespace
