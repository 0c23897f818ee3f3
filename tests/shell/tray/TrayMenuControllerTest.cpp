/*
 * Tests drive a TrayMenuController built over a FakeMenuSnippetSource, with a FakeStatusMenuHost
 * registered in the ServiceRegistry as the StatusMenuHost. The fixture points each host callback
 * at its own fields (pastes, editor openings, selections, window closes, login item), so tests act
 * on the menu and then read those fields. Some tests call controller methods directly, such as
 * setting the search string or emitting aboutToShow. Others pop the menu up, send real keys and
 * mouse moves with QTest, and poll with waitUntil. Subclasses rebuild the controller with a chosen
 * editor-close count to exercise the tray icon tip, or install clipboard, key-synthesizer and
 * notification fakes to exercise New Snippet from Selection.
 */
#include "FakeMenuSnippetSource.h"
#include "FakeStatusMenuHost.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeUserNotifications.h"
#include "shell/tray/TrayMenu.h"
#include "shell/tray/TrayIconTip.h"
#include "shell/tray/TrayMenuController.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"
#include "typing/PasteController.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>

namespace {

// One paste handed to the host: the document's plain text, plus the completion it was given, which
// the host does not call; a test calls it to finish the paste, and the use-count check comes after
// that call.
struct PasteCall {
    QString text;
    std::function<void()> completion;
};

class StatusMenuTest : public IsolatedTest
{
protected:
    // Order here: the base environment, then the snippet source, then the host's callbacks and its
    // registration, and only then the controller and its menus.
    void SetUp() override
    {
        IsolatedTest::SetUp();
        source = std::make_shared<FakeMenuSnippetSource>();
        // Four snippets with distinct edge cases: s3 has empty text, so its entry is disabled, and
        // s4 has no folder, so search lists it under "All Snippets".
        source->snippets = {
            menuSnippet("s1", "Greeting", "Work", "grt", "Hello there"),
            menuSnippet("s2", "Address", "Home", "addr", "1 Main Street"),
            menuSnippet("s3", "Macro only", "Work", "mo", ""),
            menuSnippet("s4", "Signature", {}, "sig", "Regards"),
        };
        host->onIsTrusted = [] { return true; };
        // Reads editorVisible at call time, so a test can change it after SetUp and before
        // triggering an entry.
        host->onIsEditorWindowVisible = [this] { return editorVisible; };
        host->onOpenEditorWindow = [this] { ++editorOpened; };
        host->onSelectSnippetInEditor = [this](const QString &id) { selected.append(id); };
        host->onCloseAllWindows = [this] { ++windowsClosed; };
        host->onIsLoginItemEnabled = [this] { return loginItem; };
        host->onSetLoginItemEnabled = [this](bool on) { loginItem = on; };
        // Keeps the completion instead of running it, so the paste stays unfinished until the test
        // calls it.
        host->onPaste = [this](const QTextDocument &text, const InsertedSnippet &, std::function<void()> completion) {
            pastes.append({text.toPlainText(), std::move(completion)});
        };
        ServiceRegistry::install<StatusMenuHost>(host);
        controller = std::make_unique<TrayMenuController>(source);
        controller->setUpMenus();
    }
    // Destroys the controller before the base teardown runs.
    void TearDown() override
    {
        controller.reset();
        IsolatedTest::TearDown();
    }

    // The visible entries' texts, separators as "-".
    QStringList visibleEntries()
    {
        // Walks the snippet menu's actions in order and skips hidden ones, so the list is what the
        // user would see.
        QStringList entries;
        for (QAction *action : controller->snippetsMenu()->actions()) {
            if (!action->isVisible())
                continue;
            // The search row is found by its tag rather than by its text, and is reported as
            // "[search]".
            if (TrayMenuController::tag(action) == TrayMenuController::searchRowTag)
                entries.append("[search]");
            else
                entries.append(action->isSeparator() ? QString("-") : action->text());
        }
        return entries;
    }

    // Matches by prefix because snippet entries read "title\tabbreviation". It returns the first
    // match, hidden or not, and nullptr when none matches; most callers dereference it directly.
    QAction *entryTitled(const QString &prefix)
    {
        for (QAction *action : controller->snippetsMenu()->actions()) {
            if (action->text().startsWith(prefix))
                return action;
        }
        return nullptr;
    }

    std::shared_ptr<FakeMenuSnippetSource> source;
    // Created at member initialisation, so SetUp can attach callbacks before registering it.
    std::shared_ptr<FakeStatusMenuHost> host = std::make_shared<FakeStatusMenuHost>();
    std::unique_ptr<TrayMenuController> controller;
    bool editorVisible = false;
    bool loginItem = false;
    int editorOpened = 0;
    int windowsClosed = 0;
    QStringList selected;
    QList<PasteCall> pastes;
};

// Search "E" gives the folder-less group first ("All Snippets" with Signature), then Home and
// Work, each behind a separator with a disabled header. "Macro only" does not match and is left
// out.
TEST_F(StatusMenuTest, SearchFillsGroupsInOrderAndHidesTheFixedEntries)
{
    controller->setSearchString(QString("E"));
    EXPECT_EQ(visibleEntries(),
              (QStringList{"[search]", "-", "-", "All Snippets", "Signature\tsig", "-", "Home", "Address\taddr", "-",
                           "Work", "Greeting\tgrt"}));
    EXPECT_FALSE(entryTitled("Work")->isEnabled()) << "headers are disabled";

    // A search with no match leaves just the search row, two separators and the "No snippets
    // found" line.
    controller->setSearchString(QString("nothing like this"));
    EXPECT_EQ(visibleEntries(), (QStringList{"[search]", "-", "-", "No snippets found"}));

    // Clearing the search with std::nullopt hides every result and brings back the fixed entries.
    controller->setSearchString(std::nullopt);
    EXPECT_EQ(visibleEntries(),
              (QStringList{"[search]", "-", "Most Popular", "-", "Snippet Editor", "Settings",
                           "New Snippet from Selection", "-", "-", "Quit Zorvan Scrivel"}));
}

TEST_F(StatusMenuTest, TypingInTheFieldSearchesAndDownArrowHighlightsTheFirstResult)
{
    // The menu must be open for the field to take key events. keyClicks feeds the field, and the
    // controller's search string follows it.
    controller->snippetsMenu()->popup({0, 0});
    QLineEdit *field = controller->searchTextField();
    QTest::keyClicks(field, "addr");
    EXPECT_EQ(controller->searchString(), QString("addr"));
    // Return in the field alone pastes nothing; Down moves the highlight from the field onto the
    // first result.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(pastes.isEmpty()) << "Return in the field alone does nothing";
    QTest::keyClick(field, Qt::Key_Down);
    ASSERT_NE(controller->snippetsMenu()->activeAction(), nullptr);
    EXPECT_EQ(controller->snippetsMenu()->activeAction()->text(), "Address\taddr");
    controller->snippetsMenu()->close();
}

TEST_F(StatusMenuTest, ChoosingAnEntryInsertsThatSnippetAndRaisesItsUseCount)
{
    // Searching first makes the entry visible. Triggering it asks the host to paste the snippet's
    // plain text, and running the completion records one use of s1.
    controller->setSearchString(QString("greet"));
    entryTitled("Greeting")->trigger();
    ASSERT_EQ(pastes.size(), 1);
    EXPECT_EQ(pastes.at(0).text, "Hello there");
    pastes.at(0).completion();
    EXPECT_EQ(source->incremented, QStringList{"s1"});
}

// A snippet chosen while nothing can insert it is said to be lost, not
// dropped quietly, and counts no use.
TEST_F(StatusMenuTest, WithoutAHostAChosenSnippetIsLoggedAsLost)
{
    // With no host registered, triggering an entry writes a message to stderr, captured around the
    // trigger, and adds no use.
    ServiceRegistry::uninstall<StatusMenuHost>();
    controller->setSearchString(QString("greet"));
    testing::internal::CaptureStderr();
    entryTitled("Greeting")->trigger();
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.contains("The chosen snippet has nowhere to go")) << log.toStdString();
    EXPECT_TRUE(source->incremented.isEmpty());
}

TEST_F(StatusMenuTest, EditorVisibleSelectsInsteadOfInserting)
{
    // While the editor window is visible, a chosen entry is selected in the editor by its id
    // instead of being pasted.
    editorVisible = true;
    controller->setSearchString(QString("greet"));
    entryTitled("Greeting")->trigger();
    EXPECT_TRUE(pastes.isEmpty());
    EXPECT_EQ(selected, QStringList{"s1"});
}

// A shortcut opens the menu over the window the user works in: the chosen
// snippet goes there, and the main window open behind it stays open.
TEST_F(StatusMenuTest, AShortcutMenuInsertsWhileTheEditorStaysOpen)
{
    // The second argument true marks a shortcut opening. Even with the editor visible the entry is
    // pasted, not selected, and the host neither closes the windows nor hides the application.
    editorVisible = true;
    int hidden = 0;
    host->onHideApplication = [&hidden] { ++hidden; };
    controller->popUpMenu(std::nullopt, true);
    // The menu appears some time after popUpMenu returns, so the test polls for up to 2000 ms.
    ASSERT_TRUE(waitUntil([&] { return controller->snippetsMenu()->isVisible(); }, 2000));
    controller->setSearchString(QString("greet"));
    entryTitled("Greeting")->trigger();
    EXPECT_EQ(pastes.size(), 1);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(windowsClosed, 0);
    EXPECT_EQ(hidden, 0) << "the insertion steps the windows aside, and brings them back";
    controller->snippetsMenu()->close();
}

TEST_F(StatusMenuTest, EntriesWithoutTheirSnippetDoNothing)
{
    controller->setSearchString(QString("greet"));
    // Marks s1 deleted in the source after its entry was built. Neither triggering that entry nor
    // copying with a null selection reaches the host's paste.
    source->deleted.insert("s1");
    entryTitled("Greeting")->trigger();
    controller->copySelectedSnippetToClipboard(nullptr);
    EXPECT_TRUE(pastes.isEmpty());
}

TEST_F(StatusMenuTest, TogglesChangeTheirSettings)
{
    // Each toggle must flip the current value, whatever the isolated settings start with.
    SettingsController &settings = SettingsController::shared();
    const bool abbreviations = settings.abbreviationsEnabled();
    controller->toggleAbbreviationsMenuItem()->trigger();
    EXPECT_EQ(settings.abbreviationsEnabled(), !abbreviations);

    const bool autoPaste = settings.autoPasteEnabled();
    controller->toggleAutoPasteMenuItem()->trigger();
    EXPECT_EQ(settings.autoPasteEnabled(), !autoPaste);

    // Launch at login goes through the host, whose callback sets loginItem.
    controller->toggleLaunchAtLoginMenuItem()->trigger();
    EXPECT_TRUE(loginItem);

    // A checked item shows its check mark: styles draw one only for an item without an icon.
    for (QAction *toggle : {controller->toggleAbbreviationsMenuItem(), controller->toggleAutoPasteMenuItem(),
                            controller->toggleLaunchAtLoginMenuItem()}) {
        EXPECT_FALSE(toggle->isIconVisibleInMenu()) << toggle->text().toStdString();
    }

    // Precondition: the icon starts shown. Toggling it off flips the setting and removes the
    // status item, so statusItem() returns nullptr.
    ASSERT_TRUE(settings.showInMenuBar());
    EXPECT_NE(controller->statusItem(), nullptr);
    controller->toggleShowInMenu();
    EXPECT_FALSE(settings.showInMenuBar());
    EXPECT_EQ(controller->statusItem(), nullptr);

    // The Settings submenu offers to show the icon again exactly while it is hidden.
    Q_EMIT controller->preferenceMenu()->aboutToShow();
    EXPECT_TRUE(controller->preferenceMenu()->actions().contains(controller->toggleShowInMenubarMenuItem()));
    EXPECT_TRUE(controller->toggleLaunchAtLoginMenuItem()->isChecked());
    controller->toggleShowInMenubarMenuItem()->trigger();
    EXPECT_NE(controller->statusItem(), nullptr);
    Q_EMIT controller->preferenceMenu()->aboutToShow();
    EXPECT_FALSE(controller->preferenceMenu()->actions().contains(controller->toggleShowInMenubarMenuItem()));
}

TEST_F(StatusMenuTest, FolderLimitedMenuShowsThatFolderAndSurvivesTheSettingsSubmenuClosing)
{
    // Opens by shortcut limited to the category id "folder-Work". Only that folder's group shows,
    // including the disabled "Macro only", and no window is closed.
    controller->popUpMenu(QString("folder-Work"), true);
    EXPECT_EQ(windowsClosed, 0) << "the open windows stay as they are";
    ASSERT_TRUE(waitUntil([&] { return controller->snippetsMenu()->isVisible(); }, 2000));
    EXPECT_EQ(visibleEntries(), (QStringList{"[search]", "-", "-", "Work", "Greeting\tgrt", "Macro only\tmo"}));

    ASSERT_NE(entryTitled("Macro only"), nullptr);
    EXPECT_FALSE(entryTitled("Macro only")->isEnabled()) << "no text: cannot be chosen";

    // The Settings submenu closing must not clear the folder filter or the shortcut flag; only the
    // snippet menu's own close does.
    Q_EMIT controller->preferenceMenu()->aboutToHide();
    EXPECT_EQ(controller->filteredCategory(), QString("folder-Work"));
    EXPECT_TRUE(controller->senderIsShortcut());

    // Open: a second shortcut press does nothing.
    controller->popUpMenu(std::nullopt, true);
    EXPECT_EQ(windowsClosed, 0);

    controller->snippetsMenu()->close();
    EXPECT_EQ(controller->filteredCategory(), std::nullopt);
}

// Closed by the keyboard or by a chosen entry, the menu opens again at the
// next request, however soon it comes: nothing the user asks for is dropped.
TEST_F(StatusMenuTest, ARequestRightAfterTheMenuClosedOpensItAgain)
{
    // Pairs two ways of closing with four kinds of request, for 2 × 4 = 8 rounds. Each round opens
    // the menu, closes it, requests it at once and expects it visible again within 2000 ms.
    QMenu *menu = controller->snippetsMenu();
    using Step = std::pair<const char *, std::function<void()>>;
    // Escape goes to the menu's window, as a real key would; a chosen entry closes the menu by
    // triggering it.
    const std::vector<Step> closings{
        {"Escape", [menu] { QTest::keyClick(menu->windowHandle(), Qt::Key_Escape); }},
        {"a chosen entry",
         [this] {
             controller->setSearchString(QString("greet"));
             entryTitled("Greeting")->trigger();
         }},
    };
    // The tray requests emit activated() directly, and the DoubleClick one stands for a second
    // click landing inside the double-click time.
    const std::vector<Step> requests{
        {"a click on the tray icon", [this] { Q_EMIT controller->statusItem()->activated(QSystemTrayIcon::Trigger); }},
        // Within the double-click time of the click that opened the menu.
        {"a quick second click on the tray icon",
         [this] { Q_EMIT controller->statusItem()->activated(QSystemTrayIcon::DoubleClick); }},
        {"a second start", [this] { controller->popUpMenu(std::nullopt, false); }},
        {"the menu's shortcut", [this] { controller->popUpMenu(std::nullopt, true); }},
    };
    ASSERT_NE(controller->statusItem(), nullptr);
    for (const auto &[closing, close] : closings) {
        for (const auto &[request, ask] : requests) {
            // Each round opens through the non-shortcut path, so every request follows a menu the
            // tray opened.
            controller->popUpMenu(std::nullopt, false);
            ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }, 2000));
            close();
            // Checked first, so a failed round reports a menu that never closed rather than one
            // that failed to reopen.
            ASSERT_FALSE(menu->isVisible()) << closing;
            ask();
            EXPECT_TRUE(waitUntil([menu] { return menu->isVisible(); }, 2000))
                << request << " right after " << closing << " was dropped";
            // Closes the menu so the next round starts from a closed menu.
            menu->close();
        }
    }
}

// Alt held for Alt+click (the entry opens in the main window) leaves the
// menu open, in the search field and with an entry highlighted.
TEST_F(StatusMenuTest, AltHeldInTheOpenMenuLeavesItOpen)
{
    QMenu *menu = controller->snippetsMenu();
    menu->popup({20, 20});
    // Waits until the search field has focus, so the first Alt press lands in the field.
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible() && controller->searchTextField()->hasFocus(); }));
    QWindow *window = menu->windowHandle();
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window, Qt::Key_Alt);
    EXPECT_TRUE(menu->isVisible()) << "Alt in the search field";

    // Typing into the menu window reaches the search field. Down then highlights the first "gre"
    // result, and Alt is pressed again with that entry highlighted.
    for (const char key : {'g', 'r', 'e'})
        QTest::keyClick(window, key);
    QTest::keyClick(window, Qt::Key_Down);
    ASSERT_NE(menu->activeAction(), nullptr);
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible()) << "Alt on a highlighted entry";
    QTest::keyRelease(window, Qt::Key_Alt);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(StatusMenuTest, MostPopularListsUsedSnippetsMostUsedFirst)
{
    // Gives Greeting 3 uses and Signature 1200; the other two stay at 0.
    source->snippets[0].useCount = 3;
    source->snippets[3].useCount = 1200;
    // aboutToShow rebuilds Most Popular, ordering by use count with the highest first.
    Q_EMIT controller->snippetsMenu()->aboutToShow();
    QStringList popular;
    for (QAction *action : controller->popularMenu()->actions())
        popular.append(action->text());
    // Entry text is the title, then " — folder" when the snippet has one, a tab, the abbreviation,
    // three spaces and the count. The count is formatted by QLocale, so 1200 may carry a group
    // separator.
    EXPECT_EQ(popular, (QStringList{"Signature\tsig   " + QLocale().toString(1200), "Greeting — Work\tgrt   3"}));
}

// A session that starts with no snippet used yet gets "Most Popular" with
// its first use, and loses it when no used snippet is left.
TEST_F(StatusMenuTest, MostPopularIsThereWhileItHasSnippets)
{
    // The unfiltered menu's visible entries with Most Popular shown.
    const QStringList withPopular{
        "[search]", "-", "Most Popular",       "-", "Snippet Editor", "Settings", "New Snippet from Selection",
        "-",        "-", "Quit Zorvan Scrivel"};
    QStringList withoutPopular = withPopular;
    withoutPopular.removeAll("Most Popular");
    // Each opening emits aboutToShow and then aboutToHide, as a real opening and closing would, so
    // Most Popular is rebuilt from the current counts every time.
    const auto opened = [this] {
        Q_EMIT controller->snippetsMenu()->aboutToShow();
        const QStringList entries = visibleEntries();
        Q_EMIT controller->snippetsMenu()->aboutToHide();
        return entries;
    };
    EXPECT_EQ(opened(), withoutPopular) << "nothing used yet";
    // One use of Address makes Most Popular appear with exactly one entry. Setting it back to 0
    // removes it again.
    source->snippets[1].useCount = 1;
    EXPECT_EQ(opened(), withPopular) << "after the first use";
    EXPECT_EQ(controller->popularMenu()->actions().size(), 1);
    source->snippets[1].useCount = 0;
    EXPECT_EQ(opened(), withoutPopular) << "no used snippet left";
}

TEST_F(StatusMenuTest, SnippetEntriesShowTheirPicture)
{
    controller->setSearchString(QString("greet"));
    // A search result's picture is 300 device-independent pixels wide.
    const QPixmap picture = TrayMenu::picture(entryTitled("Greeting"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.deviceIndependentSize().width(), 300);

    source->snippets[0].useCount = 2;
    Q_EMIT controller->snippetsMenu()->aboutToShow();
    ASSERT_EQ(controller->popularMenu()->actions().size(), 1);
    // A Most Popular entry has no picture until that submenu's own aboutToShow draws it.
    EXPECT_TRUE(TrayMenu::picture(controller->popularMenu()->actions().at(0)).isNull())
        << "drawn as Most Popular opens, not with the menu";
    Q_EMIT controller->popularMenu()->aboutToShow();
    const QPixmap popular = TrayMenu::picture(controller->popularMenu()->actions().at(0));
    // Greeting lies in Work, so its popular picture adds a folder line and comes out taller than
    // the search result's picture.
    EXPECT_GT(popular.deviceIndependentSize().height(), picture.deviceIndependentSize().height())
        << "the most used show their folder line";
    Q_EMIT controller->snippetsMenu()->aboutToHide();
}

TEST_F(StatusMenuTest, TrayIconIsHighlightedWhileTheMenuItOpenedIsOpen)
{
    ASSERT_NE(controller->statusItem(), nullptr);
    // The tray icon stays highlighted from the snippet menu's aboutToShow until its aboutToHide.
    // The Settings submenu's aboutToHide in between leaves it highlighted.
    Q_EMIT controller->snippetsMenu()->aboutToShow();
    EXPECT_TRUE(controller->isStatusItemHighlighted());
    // Only the snippet menu's closing ends it, not the Settings submenu's.
    Q_EMIT controller->preferenceMenu()->aboutToHide();
    EXPECT_TRUE(controller->isStatusItemHighlighted());
    Q_EMIT controller->snippetsMenu()->aboutToHide();
    EXPECT_FALSE(controller->isStatusItemHighlighted());

    // A shortcut's opening leaves the icon alone.
    controller->popUpMenu(std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return controller->snippetsMenu()->isVisible(); }, 2000));
    EXPECT_FALSE(controller->isStatusItemHighlighted());
    controller->snippetsMenu()->close();
}

TEST_F(StatusMenuTest, OpenMenuStaysOnTheScreenAsItsResultsGrow)
{
    // Adds 30 long-titled snippets in "Folder". "many" matches all 30, while "number 2" matches 2
    // and 20–29, eleven in all, so the results shrink and then grow back.
    for (int index = 0; index < 30; ++index) {
        const QString number = QString::number(index);
        source->snippets.append(menuSnippet("many" + number, "A rather long snippet title, number " + number, "Folder",
                                            "many" + number, "text " + number));
    }
    QMenu *menu = controller->snippetsMenu();
    const QRect area = menu->screen()->availableGeometry();
    // Popped up in the screen's corner: QMenu moves it in as it opens.
    menu->popup(area.bottomRight());
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    ASSERT_TRUE(area.contains(menu->geometry()));

    for (const QString &search : {QStringLiteral("many"), QStringLiteral("number 2"), QStringLiteral("many")}) {
        controller->setSearchString(search);
        EXPECT_TRUE(area.contains(menu->geometry()))
            << search.toStdString() << ": the menu at " << menu->geometry().x() << "," << menu->geometry().y() << " "
            << menu->geometry().width() << "x" << menu->geometry().height() << " leaves the screen";
    }
    menu->close();
}

TEST_F(StatusMenuTest, KeysTypedAfterVisitingASubmenuReachTheSearchField)
{
    QMenu *menu = controller->snippetsMenu();
    QLineEdit *field = controller->searchTextField();
    menu->popup({20, 20});
    // Waits for both visibility and field focus, so the keys below start from a focused field.
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible() && field->hasFocus(); }));

    // The pointer opens the Settings submenu and comes back to the search row.
    QMenu *settings = controller->preferenceMenu();
    ASSERT_NE(settings, nullptr);
    // Hovers the Settings entry's centre and waits for the submenu to open, so a second pop-up
    // exists when the pointer goes back to the search row.
    QTest::mouseMove(menu, menu->actionGeometry(settings->menuAction()).center());
    ASSERT_TRUE(waitUntil([settings] { return settings->isVisible(); })) << "hovering did not open the submenu";
    QAction *searchRow = nullptr;
    // Finds the search row by tag; if several carried it, the last one wins.
    for (QAction *action : menu->actions()) {
        if (TrayMenuController::tag(action) == TrayMenuController::searchRowTag)
            searchRow = action;
    }
    ASSERT_NE(searchRow, nullptr);
    QTest::mouseMove(menu, menu->actionGeometry(searchRow).center());

    // Typed as the window system delivers keys: to whichever pop-up holds the keyboard.
    QWindow *window = menu->windowHandle();
    for (const char key : {'g', 'r', 'e'})
        QTest::keyClick(window, key);
    EXPECT_EQ(field->text(), "gre");
    EXPECT_EQ(controller->searchString(), QString("gre"));
    menu->close();
}

// A desktop without an icon theme (a bare window manager) still shows the
// menus' symbols: our own stand in for the theme's.
TEST_F(StatusMenuTest, EntriesAndFolderHeadersHaveSymbolsWithoutAnIconTheme)
{
    // Saves the theme name, the fallback theme and the search paths. An empty search path and a
    // nonexistent theme name leave no theme icons to find.
    const QString theme = QIcon::themeName();
    const QString fallbackTheme = QIcon::fallbackThemeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    // Rebuilds the controller, destroying SetUp's, so its menus are built under the bare theme.
    controller = std::make_unique<TrayMenuController>(source);
    controller->setUpMenus();

    QStringList withoutSymbol;
    // Collects the text of each visible, non-separator, non-empty action whose icon gives no
    // 16-pixel pixmap.
    const auto check = [&withoutSymbol](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty()
                && action->icon().pixmap(16).isNull())
                withoutSymbol.append(action->text());
        }
    };
    check(controller->snippetsMenu());
    check(controller->preferenceMenu());
    // Search "e" adds snippet entries and folder headers to the checked actions.
    controller->setSearchString(QString("e"));
    check(controller->snippetsMenu());

    // No ASSERT sits between the change and this restore, so the theme settings are always put
    // back before the expectation.
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallbackTheme);
    EXPECT_TRUE(withoutSymbol.isEmpty()) << withoutSymbol.join(", ").toStdString();
}

class TrayIconTipTest : public StatusMenuTest
{
protected:
    // The application launching with the editor closed so many times before.
    void start(qint64 editorCloses)
    {
        // Resets the controller before writing the close count and builds the next one after it.
        // Whether the helper exists is fixed at construction: 5 earlier closes still give a
        // helper, 6 give none.
        controller.reset();
        SettingsController::shared().setNumberOfEditorCloses(editorCloses);
        controller = std::make_unique<TrayMenuController>(source);
        // The helper may be null. When it exists, its tray check is replaced with one that reads
        // trayAvailable on each call, so tests can change it later.
        if (TrayIconTipHelper *helper = controller->menuBarTipHelper())
            helper->setTrayAvailableCheck([this] { return trayAvailable; });
    }
    // Counts one more editor close and returns the tip that change brought up, or nullptr. It also
    // returns nullptr when no helper exists.
    TrayIconTip *closeEditor()
    {
        SettingsController &settings = SettingsController::shared();
        settings.setNumberOfEditorCloses(settings.numberOfEditorCloses() + 1);
        return controller->menuBarTipHelper() ? controller->menuBarTipHelper()->shownTip() : nullptr;
    }
    bool trayAvailable = true;
};

TEST_F(TrayIconTipTest, TipShowsAfterOneOfTheFirstFiveEditorClosesUntilTheUserClosesIt)
{
    // Two earlier closes, so this is the third. The tip's first QToolButton closes it, which
    // invalidates the tip for good, and later closes show nothing.
    start(2);
    ASSERT_NE(controller->menuBarTipHelper(), nullptr);
    EXPECT_EQ(controller->menuBarTipHelper()->shownTip(), nullptr) << "no tip at launch";
    TrayIconTip *tip = closeEditor();
    ASSERT_NE(tip, nullptr);
    auto *close = tip->findChild<QToolButton *>();
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_TRUE(TrayIconTip::isInvalidated());
    EXPECT_EQ(closeEditor(), nullptr) << "a closed tip stays closed";
}

TEST_F(TrayIconTipTest, TipGivesWayWhenTheUserWorksInAnotherWindowAndComesBackAtTheNextClose)
{
    // The first close shows the tip, and a click inside it keeps it.
    start(0);
    QWidget settingsWindow;
    settingsWindow.resize(200, 100);
    // Held in a QPointer, so a deleted tip reads as null instead of dangling.
    QPointer<TrayIconTip> tip = closeEditor();
    ASSERT_FALSE(tip.isNull());
    QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(controller->menuBarTipHelper()->shownTip(), nullptr) << "a click on the tip itself keeps it";

    // Showing another window, pressing the mouse in it, or typing a key in it each dismisses the
    // tip without invalidating it, so the next close brings it back.
    settingsWindow.show();
    EXPECT_EQ(controller->menuBarTipHelper()->shownTip(), nullptr) << "a window that opens is not covered";
    EXPECT_FALSE(TrayIconTip::isInvalidated());

    tip = closeEditor();
    ASSERT_FALSE(tip.isNull()) << "giving way is not closing the tip for good";
    QTest::mousePress(&settingsWindow, Qt::LeftButton);
    EXPECT_EQ(controller->menuBarTipHelper()->shownTip(), nullptr) << "a click in another window";
    tip = closeEditor();
    ASSERT_FALSE(tip.isNull());
    QTest::keyClick(&settingsWindow, Qt::Key_A);
    EXPECT_EQ(controller->menuBarTipHelper()->shownTip(), nullptr) << "a key typed in another window";
    EXPECT_FALSE(TrayIconTip::isInvalidated());
}

TEST_F(TrayIconTipTest, NoTipWithoutATrayToPointAt)
{
    start(0);
    // With no tray available the first close shows no tip. Once the tray is available again, the
    // second close shows one.
    trayAvailable = false;
    EXPECT_EQ(closeEditor(), nullptr);
    trayAvailable = true;
    EXPECT_NE(closeEditor(), nullptr);
}

TEST_F(TrayIconTipTest, SixthEditorCloseShowsNoTip)
{
    // The close after five earlier ones shows no tip, although the helper exists.
    start(5);
    ASSERT_NE(controller->menuBarTipHelper(), nullptr);
    EXPECT_EQ(closeEditor(), nullptr);
}

TEST_F(TrayIconTipTest, NoAnchorAfterTheFirstUses)
{
    // Six earlier closes leave the controller with no helper at all.
    start(6);
    EXPECT_EQ(controller->menuBarTipHelper(), nullptr);
}

class NewSnippetFromSelectionTest : public StatusMenuTest
{
protected:
    void SetUp() override
    {
        // The fakes are created before the base SetUp and registered after it. The clipboard is
        // preset, so a copy that changes nothing can be detected.
        clipboard = std::make_shared<FakeClipboard>();
        synthesizer = std::make_shared<FakeKeySynthesizer>();
        StatusMenuTest::SetUp();
        ServiceRegistry::install<Clipboard>(clipboard);
        ServiceRegistry::install<KeySynthesizer>(synthesizer);
        ServiceRegistry::install<UserNotifications>(notifications);
        clipboard->setContents({{"text/plain", "my secret password"}});
        // Clears any new-snippet text left over from an earlier test.
        PasteController::shared().setNewSnippetTextIsAvailable(false);
    }
    std::shared_ptr<FakeClipboard> clipboard;
    std::shared_ptr<FakeKeySynthesizer> synthesizer;
    std::shared_ptr<FakeUserNotifications> notifications = std::make_shared<FakeUserNotifications>();
};

TEST_F(NewSnippetFromSelectionTest, CopiedSelectionOpensTheEditorForANewSnippet)
{
    // The synthesized press rewrites the clipboard, as a target copying its selection would.
    synthesizer->onPress = [this](const FakeKeySynthesizer::Press &) {
        clipboard->setContents({{"text/plain", "selected words"}});
    };
    controller->newSnippetFromSelectionMenuItem()->trigger();
    // Exactly one synthesized press, C with the left-device command modifier. The editor opening
    // is then polled, since it follows the copy asynchronously.
    ASSERT_EQ(synthesizer->presses.size(), 1);
    EXPECT_EQ(synthesizer->presses.at(0).keyCode, VirtualKey::ansiC);
    EXPECT_EQ(synthesizer->presses.at(0).modifierFlags, ModifierFlag::commandWithLeftDevice);
    EXPECT_TRUE(waitUntil([&] { return editorOpened == 1; }, 2000));
    EXPECT_TRUE(PasteController::shared().newSnippetTextIsAvailable());
    EXPECT_TRUE(notifications->posted.isEmpty());
}

TEST_F(NewSnippetFromSelectionTest, NothingSelectedMakesNoSnippetOfTheOldClipboard)
{
    // No press handler is set, so the clipboard keeps its preset contents. The controller then
    // opens no editor and posts one notification, polled for up to 5000 ms.
    controller->newSnippetFromSelectionMenuItem()->trigger();
    ASSERT_TRUE(waitUntil([this] { return !notifications->posted.isEmpty(); }, 5000));
    EXPECT_EQ(editorOpened, 0);
    EXPECT_FALSE(PasteController::shared().newSnippetTextIsAvailable());
    ASSERT_EQ(notifications->posted.size(), 1) << "the user is told why nothing happened";
    EXPECT_TRUE(notifications->posted.at(0).body.contains("Nothing new was copied"));
}

} // namespace
