/*
 * Exercises the tray snippet menu's controller against an in-memory snippet source and hooks that
 * record what the menu asks of the application. SetUp fills four snippets (two in Work, one in
 * Home, one without a folder), builds the controller with the hooks and calls setUpMenus before
 * any case runs. Pastes are kept together with their completion, so a case can run the completion
 * and then see the use count raised. The editor, window and login-item hooks count calls or flip
 * fields. The derived fixture installs a fake pasteboard and a fake key synthesizer to follow how
 * a new snippet is made from the current selection.
 */
#include "FakeMenuSnippetSource.h"

#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "platform/fake/FakePasteboard.h"
#include "shell/statusbar/SnippetStatusBarMenuViewController.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"
#include "typing/PasteController.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextDocument>

namespace {

// Each recorded paste holds the plain text that would be inserted and the completion the
// controller expects to be run afterwards.
struct PasteCall {
    QString text;
    std::function<void()> completion;
};

class StatusMenuTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        source = std::make_shared<FakeMenuSnippetSource>();
        source->snippets = {
            menuSnippet("s1", "Greeting", "Work", "grt", "Hello there"),
            menuSnippet("s2", "Address", "Home", "addr", "1 Main Street"),
            menuSnippet("s3", "Macro only", "Work", "mo", ""),
            menuSnippet("s4", "Signature", {}, "sig", "Regards"),
        };
        // Trust always answers true, so no case is held back by a trust check.
        hooks.isTrusted = [] { return true; };
        hooks.isEditorWindowVisible = [this] { return editorVisible; };
        hooks.openEditorWindow = [this] { ++editorOpened; };
        hooks.selectSnippetInEditor = [this](const QString &id) { selected.append(id); };
        hooks.closeAllWindows = [this] { ++windowsClosed; };
        hooks.isLoginItemEnabled = [this] { return loginItem; };
        hooks.setLoginItemEnabled = [this](bool on) { loginItem = on; };
        // The paste hook only records, so nothing counts as inserted until a case calls the
        // completion by hand.
        hooks.paste = [this](const QTextDocument &text, const InsertedSnippet &, std::function<void()> completion) {
            pastes.append({text.toPlainText(), std::move(completion)});
        };
        controller = std::make_unique<SnippetStatusBarMenuViewController>(source, hooks);
        controller->setUpMenus();
    }
    void TearDown() override
    {
        // The controller is reset first, so it is gone before the base teardown runs.
        controller.reset();
        IsolatedTest::TearDown();
    }

    // The visible entries' texts, separators as "-".
    QStringList visibleEntries()
    {
        QStringList entries;
        for (QAction *action : controller->snippetsMenu()->actions()) {
            // Hidden actions are skipped, because the search hides the fixed entries rather than
            // removing them.
            if (!action->isVisible())
                continue;
            // The search row is matched by its tag rather than by its text.
            if (SnippetStatusBarMenuViewController::tag(action) == SnippetStatusBarMenuViewController::searchRowTag)
                entries.append("[search]");
            else
                entries.append(action->isSeparator() ? QString("-") : action->text());
        }
        return entries;
    }

    // Returns the first action whose text starts with prefix, so the abbreviation after a tab does
    // not spoil the match; returns null when no action matches.
    QAction *entryTitled(const QString &prefix)
    {
        for (QAction *action : controller->snippetsMenu()->actions()) {
            if (action->text().startsWith(prefix))
                return action;
        }
        return nullptr;
    }

    std::shared_ptr<FakeMenuSnippetSource> source;
    StatusMenuHooks hooks;
    std::unique_ptr<SnippetStatusBarMenuViewController> controller;
    bool editorVisible = false;
    bool loginItem = false;
    // These counts of hook calls let a case check how often each hook ran.
    int editorOpened = 0;
    int windowsClosed = 0;
    QStringList selected;
    QList<PasteCall> pastes;
};

TEST_F(StatusMenuTest, SearchFillsGroupsInOrderAndHidesTheFixedEntries)
{
    // "E" matches Signature, Address and Greeting, but not "Macro only". Snippets without a folder
    // come first under All Snippets, then Home, then Work, each group behind a separator and a
    // disabled header.
    controller->setSearchString(QString("E"));
    EXPECT_EQ(visibleEntries(), (QStringList{"[search]", "-", "-", "All Snippets", "Signature\tsig", "-", "Home",
                                             "Address\taddr", "-", "Work", "Greeting\tgrt"}));
    EXPECT_FALSE(entryTitled("Work")->isEnabled()) << "headers are disabled";

    // With no match, only the search row, its separators and a placeholder line remain.
    controller->setSearchString(QString("nothing like this"));
    EXPECT_EQ(visibleEntries(), (QStringList{"[search]", "-", "-", "No snippets found"}));

    // nullopt ends the search and brings back the fixed entries.
    controller->setSearchString(std::nullopt);
    EXPECT_EQ(visibleEntries(), (QStringList{"[search]", "-", "Most Popular", "-", "Snippet Editor", "Settings",
                                             "New Snippet from Selection", "-", "-", "Quit Zorvan Scrivel"}));
}

TEST_F(StatusMenuTest, TypingInTheFieldSearchesAndDownArrowHighlightsTheFirstResult)
{
    // The menu is popped up so the search field can take key clicks.
    controller->snippetsMenu()->popup({0, 0});
    QLineEdit *field = controller->searchTextField();
    QTest::keyClicks(field, "addr");
    EXPECT_EQ(controller->searchString(), QString("addr"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(pastes.isEmpty()) << "Return in the field alone does nothing";
    // Down moves the highlight from the field to the first result, Address, the only match for
    // "addr".
    QTest::keyClick(field, Qt::Key_Down);
    ASSERT_NE(controller->snippetsMenu()->activeAction(), nullptr);
    EXPECT_EQ(controller->snippetsMenu()->activeAction()->text(), "Address\taddr");
    controller->snippetsMenu()->close();
}

TEST_F(StatusMenuTest, ChoosingAnEntryInsertsThatSnippetAndRaisesItsUseCount)
{
    controller->setSearchString(QString("greet"));
    entryTitled("Greeting")->trigger();
    ASSERT_EQ(pastes.size(), 1);
    EXPECT_EQ(pastes.at(0).text, "Hello there");
    // Running the completion is what raises the use count, so the count lags behind the paste
    // until then.
    pastes.at(0).completion();
    EXPECT_EQ(source->incremented, QStringList{"s1"});

    // The same by index (the list the entries show).
    controller->useSnippetAtIndex(0);
    // Index 0 is Greeting, the only result for "greet", so a second paste follows.
    EXPECT_EQ(pastes.size(), 2);
}

TEST_F(StatusMenuTest, EditorVisibleSelectsInsteadOfInserting)
{
    // With the editor visible, choosing an entry selects that snippet there by its id instead of
    // pasting it.
    editorVisible = true;
    controller->setSearchString(QString("greet"));
    entryTitled("Greeting")->trigger();
    EXPECT_TRUE(pastes.isEmpty());
    EXPECT_EQ(selected, QStringList{"s1"});
}

TEST_F(StatusMenuTest, EntriesWithoutTheirSnippetOrOutsideTheListDoNothing)
{
    controller->setSearchString(QString("greet"));
    // s1 now reads as deleted, so the entry and index 0 find nothing to insert. The indexes -1 and
    // 7 fall outside the one-result list, and copying with a null sender does nothing.
    source->deleted.insert("s1");
    entryTitled("Greeting")->trigger();
    controller->useSnippetAtIndex(0);
    controller->useSnippetAtIndex(-1);
    controller->useSnippetAtIndex(7);
    controller->copySelectedSnippetToPasteboard(nullptr);
    EXPECT_TRUE(pastes.isEmpty());
}

TEST_F(StatusMenuTest, TogglesChangeTheirSettings)
{
    // Each toggle is checked against the value read just before it, so the case holds whatever the
    // stored settings start from.
    SettingsController &settings = SettingsController::shared();
    const bool abbreviations = settings.abbreviationsEnabled();
    controller->toggleAbbreviationsMenuItem()->trigger();
    EXPECT_EQ(settings.abbreviationsEnabled(), !abbreviations);

    const bool autoPaste = settings.autoPasteEnabled();
    controller->toggleAutoPasteMenuItem()->trigger();
    EXPECT_EQ(settings.autoPasteEnabled(), !autoPaste);

    // The login item starts false in the fixture, so one trigger turns it on through the hook.
    controller->toggleLaunchAtLoginMenuItem()->trigger();
    EXPECT_TRUE(loginItem);

    ASSERT_TRUE(settings.showInMenuBar());
    EXPECT_NE(controller->statusItem(), nullptr);
    // Hiding the icon removes the status item entirely rather than only hiding it.
    controller->toggleShowInMenu();
    EXPECT_FALSE(settings.showInMenuBar());
    EXPECT_EQ(controller->statusItem(), nullptr);

    // The Settings submenu offers to show the icon again exactly while it is hidden.
    Q_EMIT controller->preferenceMenu()->aboutToShow();
    EXPECT_TRUE(controller->preferenceMenu()->actions().contains(controller->toggleShowInMenubarMenuItem()));
    // Preparing the submenu also checks the launch-at-login item against the hook's state.
    EXPECT_TRUE(controller->toggleLaunchAtLoginMenuItem()->isChecked());
    controller->toggleShowInMenubarMenuItem()->trigger();
    EXPECT_NE(controller->statusItem(), nullptr);
    Q_EMIT controller->preferenceMenu()->aboutToShow();
    EXPECT_FALSE(controller->preferenceMenu()->actions().contains(controller->toggleShowInMenubarMenuItem()));
}

TEST_F(StatusMenuTest, FolderLimitedMenuShowsThatFolderAndSurvivesTheSettingsSubmenuClosing)
{
    // Popping up for a folder from the shortcut first closes all windows, then shows only that
    // folder's snippets.
    controller->popUpMenu(QString("folder-Work"), true);
    EXPECT_EQ(windowsClosed, 1);
    // The menu becomes visible only after some delay, so the case waits for up to two seconds.
    ASSERT_TRUE(waitUntil([&] { return controller->snippetsMenu()->isVisible(); }, 2000));
    EXPECT_EQ(visibleEntries(), (QStringList{"[search]", "-", "-", "Work", "Greeting\tgrt", "Macro only\tmo"}));

    ASSERT_NE(entryTitled("Macro only"), nullptr);
    EXPECT_FALSE(entryTitled("Macro only")->isEnabled()) << "no text: cannot be chosen";

    // The Settings submenu hiding must leave both the folder filter and the shortcut origin in
    // place.
    Q_EMIT controller->preferenceMenu()->aboutToHide();
    EXPECT_EQ(controller->filteredCategory(), QString("folder-Work"));
    EXPECT_TRUE(controller->senderIsShortcut());

    // Open: a second shortcut press does nothing.
    controller->popUpMenu(std::nullopt, true);
    // windowsClosed is still 1, so the second press did not reach closeAllWindows.
    EXPECT_EQ(windowsClosed, 1);

    controller->snippetsMenu()->close();
    // Closing the main menu clears the folder filter, while menuHasJustBeenDisplayed stays true
    // for a moment and clears by itself.
    EXPECT_EQ(controller->filteredCategory(), std::nullopt);
    EXPECT_TRUE(controller->menuHasJustBeenDisplayed());
    EXPECT_TRUE(waitUntil([&] { return !controller->menuHasJustBeenDisplayed(); }, 2000));
}

TEST_F(StatusMenuTest, MostPopularListsUsedSnippetsMostUsedFirst)
{
    source->snippets[0].useCount = 3;
    // Greeting has been used 3 times and Signature 1200 times, while the other two stay at zero
    // and are left out.
    source->snippets[3].useCount = 1200;
    // aboutToShow is what refreshes the popular submenu.
    Q_EMIT controller->snippetsMenu()->aboutToShow();
    QStringList popular;
    for (QAction *action : controller->popularMenu()->actions())
        popular.append(action->text());
    // Counts are formatted by the locale, hence QLocale().toString(1200), and a snippet in a
    // folder carries the folder's name after a dash.
    EXPECT_EQ(popular, (QStringList{"Signature\tsig   " + QLocale().toString(1200), "Greeting — Work\tgrt   3"}));
}

class NewSnippetFromSelectionTest : public StatusMenuTest
{
protected:
    void SetUp() override
    {
        // The fakes are made before the base SetUp and installed after it, so the registry holds
        // them for the whole case.
        pasteboard = std::make_shared<FakePasteboard>();
        synthesizer = std::make_shared<FakeKeySynthesizer>();
        StatusMenuTest::SetUp();
        ServiceRegistry::install<Pasteboard>(pasteboard);
        ServiceRegistry::install<KeySynthesizer>(synthesizer);
        // The pasteboard starts with older contents, so a case can tell whether a new copy
        // replaced them.
        pasteboard->setContents({{"text/plain", "my secret password"}});
        // The flag starts false, so a true value later can only come from the menu item.
        PasteController::shared().setNewSnippetTextIsAvailable(false);
    }
    std::shared_ptr<FakePasteboard> pasteboard;
    std::shared_ptr<FakeKeySynthesizer> synthesizer;
};

TEST_F(NewSnippetFromSelectionTest, CopiedSelectionOpensTheEditorForANewSnippet)
{
    // The synthesized copy press is what changes the pasteboard, as an application copying its
    // selection would.
    synthesizer->onPress = [this](const FakeKeySynthesizer::Press &) {
        pasteboard->setContents({{"text/plain", "selected words"}});
    };
    controller->newSnippetFromSelectionMenuItem()->trigger();
    ASSERT_EQ(synthesizer->presses.size(), 1);
    EXPECT_EQ(synthesizer->presses.at(0).keyCode, VirtualKey::ansiC);
    // Exactly one press is sent: C with the left-device command flag.
    EXPECT_EQ(synthesizer->presses.at(0).modifierFlags, ModifierFlag::commandWithLeftDevice);
    EXPECT_TRUE(waitUntil([&] { return editorOpened == 1; }, 2000));
    EXPECT_TRUE(PasteController::shared().newSnippetTextIsAvailable());
}

TEST_F(NewSnippetFromSelectionTest, NothingSelectedMakesNoSnippetOfTheOldClipboard)
{
    controller->newSnippetFromSelectionMenuItem()->trigger();
    // No press changes the pasteboard here, so even after 400 ms the old contents must not have
    // become a snippet.
    QTest::qWait(400);
    EXPECT_EQ(editorOpened, 0);
    EXPECT_FALSE(PasteController::shared().newSnippetTextIsAvailable());
}

} // namespace
