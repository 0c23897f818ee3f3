/*
 * Tests the menu bar that AppCommandsView builds over a real SnippetEditorMainView. It checks the
 * menus and entries and their order, the shortcuts, and how the items' visible and enabled states
 * follow the selection, the settings, debug mode and the updater. SetUp installs a fake software
 * updater and shell store navigation, builds the sample collection plus an image snippet, and
 * passes counting callbacks to the view. TearDown destroys the window before uninstalling those
 * services. Tests find actions by object name with item() and change the shared selection with
 * selectSnippets.
 */
#include "editor/SnippetTextEdit.h"
#include "library/LibraryTestSupport.h"
#include "library/SnippetEditorMainView.h"
#include "macroeditors/MacroInsertionMenuView.h"
#include "mainmenu/AppCommandsView.h"
#include "mainmenu/SettingsExportMenu.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeSoftwareUpdater.h"
#include "shell/HelpBook.h"
#include "shell/ShellStoreNavigation.h"
#include "shell/WindowsAndViewsManager.h"
#include "store/UsageRecord.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>

namespace {

class MainMenuTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        updater = std::make_shared<FakeSoftwareUpdater>();
        updater->explanation = QStringLiteral("Updates come from the package manager.");
        // The fake starts unable to check, and its explanation is later expected as the Check for
        // Updates tooltip.
        ServiceRegistry::install<SoftwareUpdater>(updater);
        ServiceRegistry::install<StoreNavigation>(std::make_shared<ShellStoreNavigation>());
        makeCollection();
        // An image snippet beside the collection's, for the cases where a selection holds no text.
        image = add(QStringLiteral("Logo"), QString(), QString(), 3, nullptr, SnippetType::image);
        controller().save();
        NavigationModel::shared().finishInitiating();
        // Every selection comes a second after the last, as a user's clicks do.
        NavigationModel::shared().setClockForTesting([now = qint64(0)]() mutable { return now += 1000; });

        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new SnippetEditorMainView);
        // Each callback only counts its calls, so a test can tell which command an item ran
        // without opening a dialog or ending the process.
        commands = new AppCommandsView(window.get(),
                                       {
                                           .showAbout = [this] { ++aboutShown; },
                                           .openSettings = [this] { ++settingsOpened; },
                                           .showStatistics = [this] { ++statisticsShown; },
                                           .closeSheetsAndTerminate = [this] { ++quits; },
                                           .terminateWithoutSaving = [this] { ++quitsWithoutSaving; },
                                       });
    }
    void TearDown() override
    {
        window.reset();
        ServiceRegistry::uninstall<SoftwareUpdater>();
        ServiceRegistry::uninstall<StoreNavigation>();
        LibraryTest::TearDown();
    }

    // The menu's entries as they are shown: separators as "-", submenus with "▸".
    static QStringList shown(QMenu *menu)
    {
        QStringList entries;
        for (QAction *action : menu->actions()) {
            // Hidden actions are skipped, so entries hidden by state, such as the debug items, do
            // not show in the list.
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                entries << QStringLiteral("-");
            else
                entries << action->text() + (action->menu() ? QStringLiteral(" ▸") : QString());
        }
        return entries;
    }
    // Searches the whole window by object name, giving nullptr when no action has that name and
    // one of them when several do.
    QAction *item(const char *name) const { return window->findChild<QAction *>(QString::fromLatin1(name)); }

    void selectSnippets(const QSet<Snippet *> &snippets) { NavigationModel::shared().setSelectedSnippets(snippets); }

    std::shared_ptr<FakeSoftwareUpdater> updater;
    std::unique_ptr<QMainWindow> window;
    AppCommandsView *commands = nullptr;
    Snippet *image = nullptr;
    int aboutShown = 0;
    int settingsOpened = 0;
    int statisticsShown = 0;
    int quits = 0;
    int quitsWithoutSaving = 0;
};

TEST_F(MainMenuTest, MenusAndTheirEntriesInOrder)
{
    QStringList bar;
    for (QAction *menu : window->menuBar()->actions()) {
        if (menu->isVisible())
            bar << menu->text();
    }
    // Ampersands mark mnemonics. Format is absent because that menu is shown only for formatted
    // selections, as the selection test checks.
    EXPECT_EQ(bar, (QStringList{"&Zorvan Scrivel", "&File", "&Edit", "&View", "&Window", "&Help"}));

    QStringList application = shown(commands->applicationMenu());
    ASSERT_FALSE(application.isEmpty());
    // The About entry is checked only for its "About " start and then removed, so the rest is
    // compared as a whole.
    EXPECT_TRUE(application.takeFirst().startsWith(QStringLiteral("About ")));
    EXPECT_EQ(application, (QStringList{"Statistics…", "-", "Check for Updates…", "-", "Settings…", "-", "Quit"}));
    EXPECT_EQ(shown(commands->fileMenu()),
              (QStringList{"New Snippet", "Add Folder", "Import…", "Export ▸", "-", "Duplicate",
                           "Remove All Duplicates", "Find", "-", "Print"}));
    EXPECT_EQ(shown(commands->editMenu()),
              (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-", "-", "Insert Macro ▸",
                           "Find within snippet…"}));
    EXPECT_EQ(shown(commands->windowMenu()), (QStringList{"Snippet Editor", "-", "Close Window"}));
    EXPECT_EQ(shown(commands->helpMenu()),
              (QStringList{"Debug Mode", "Export all app settings ▸", "-", "Zorvan Scrivel Help"}));
    EXPECT_EQ(shown(commands->viewMenu()).value(0), QStringLiteral("Toggle Sidebar"));
    EXPECT_TRUE(shown(commands->viewMenu()).contains(QStringLiteral("Sortation ▸")));

    // Shortcuts as the desktop writes them.
    const QList<std::pair<const char *, QKeySequence>> shortcuts{
        {"quitAction", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"newSnippetAction", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"addFolderAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {"importSnippets", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"duplicateAction", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"findAction", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"printSnippets", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"findWithinSnippetAction", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"editLinkAction", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"settingsAction", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"closeWindowAction", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"helpAction", QKeySequence(Qt::Key_F1)},
    };
    for (const auto &[name, shortcut] : shortcuts) {
        // ASSERT stops the test before item(name) is used, so a missing action cannot be
        // dereferenced.
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_EQ(item(name)->shortcut(), shortcut) << name;
    }
    // The main window's own Ctrl+N action is the menu's: one owner of the shortcut.
    EXPECT_EQ(window->findChildren<QAction *>(QStringLiteral("newSnippetAction")).size(), 1);
}

TEST_F(MainMenuTest, TheViewMenuFollowsTheSettingsWhereverTheyChange)
{
    SettingsController &settings = SettingsController::shared();
    // Both settings start off, so the texts and states checked below have a known starting point.
    settings.setAscendingSnippetSortation(false);
    settings.setShowMacroReplacementPreviewInSnippetEditor(false);
    QAction *direction = item("sortDirectionAction");
    ASSERT_NE(direction, nullptr);
    // Looks up a View menu entry by its exact text, giving nullptr when none matches.
    const auto viewItem = [this](const QString &text) {
        for (QAction *action : commands->viewMenu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    QAction *nextToText = viewItem(QStringLiteral("In preview mode show snippet text if enough space is available"));
    QAction *useCount = viewItem(QStringLiteral("Show usage count"));
    ASSERT_NE(nextToText, nullptr);
    ASSERT_NE(useCount, nullptr);
    EXPECT_EQ(direction->text(), QStringLiteral("Descending sorting"));
    // The preview-mode entry stays disabled while the editor's replacement preview is off.
    EXPECT_FALSE(nextToText->isEnabled());

    // Each trigger flips the shared setting, and the item's text follows it both ways.
    direction->trigger();
    EXPECT_TRUE(settings.ascendingSnippetSortation());
    EXPECT_EQ(direction->text(), QStringLiteral("Ascending sorting"));
    direction->trigger();
    EXPECT_FALSE(settings.ascendingSnippetSortation());
    EXPECT_EQ(direction->text(), QStringLiteral("Descending sorting"));

    // Changed elsewhere (the editor's Preview toggle, the list's Options menu).
    settings.setShowMacroReplacementPreviewInSnippetEditor(true);
    EXPECT_TRUE(nextToText->isEnabled());
    // The setting is set to the opposite of what is shown, so the check proves the item followed a
    // change rather than already matching.
    settings.setShowSnippetUseCount(!useCount->isChecked());
    EXPECT_EQ(useCount->isChecked(), settings.showSnippetUseCount());
    settings.setSnippetsSortOption(SnippetSortOption::title);
    auto *sortation = commands->viewMenu()->findChild<QMenu *>(QStringLiteral("sortationMenu"));
    ASSERT_NE(sortation, nullptr);
    // Sorting by title checks the Sortation submenu's first entry.
    EXPECT_TRUE(sortation->actions().value(0)->isChecked());

    // A checked item shows its check mark: styles draw one only for an item without an icon.
    for (QAction *action : commands->viewMenu()->actions()) {
        if (action->isCheckable()) {
            EXPECT_FALSE(action->isIconVisibleInMenu()) << action->text().toStdString();
        }
    }
}

TEST_F(MainMenuTest, SelectionDecidesWhichEditAndFormatItemsApply)
{
    struct Case {
        const char *name;
        QSet<Snippet *> selection;
        bool snippetSettings, insertMacro, findWithin, formatMenu, editLink;
    };
    // Per row: snippet settings visible, Insert Macro enabled, find-within enabled, Format visible
    // and Edit Link enabled. Only the formatted snippet shows Format and enables Edit Link, and an
    // image allows only the snippet settings.
    const QList<Case> cases{
        {"nothing", {}, false, false, false, false, false},
        {"plain text", {greeting}, true, true, true, false, false},
        {"image", {image}, true, false, false, false, false},
        {"formatted", {bold}, true, true, true, true, true},
        {"code", {code}, true, true, true, false, false},
    };
    QMenu *insertMacro = window->findChild<QMenu *>(QStringLiteral("insertMacroMenu"));
    ASSERT_NE(insertMacro, nullptr);
    for (const Case &c : cases) {
        selectSnippets(c.selection);
        EXPECT_EQ(item("snippetSettingsAction")->isVisible(), c.snippetSettings) << c.name;
        EXPECT_EQ(insertMacro->isEnabled(), c.insertMacro) << c.name;
        EXPECT_EQ(item("findWithinSnippetAction")->isEnabled(), c.findWithin) << c.name;
        EXPECT_EQ(commands->formatMenu()->menuAction()->isVisible(), c.formatMenu) << c.name;
        EXPECT_EQ(item("editLinkAction")->isEnabled(), c.editLink) << c.name;
    }
    // Both conditions are decided by one snippet of a mixed selection.
    selectSnippets({bold, image});
    // The expectation holds only if the two questions get different answers for bold plus image.
    EXPECT_NE(AppCommandsView::selectionLacksText({bold, image}), AppCommandsView::selectionIsFormatted({bold, image}));
}

// The type of the selected snippet changed in place (its settings, its menu).
TEST_F(MainMenuTest, TheFormatMenuFollowsATypeChangeOfTheSelectedSnippet)
{
    selectSnippets({greeting});
    EXPECT_FALSE(commands->formatMenu()->menuAction()->isVisible());
    // The Format menu and Edit Link follow a type change of the selected snippet without a new
    // selection.
    greeting->setType(SnippetType::formatted);
    EXPECT_TRUE(commands->formatMenu()->menuAction()->isVisible());
    EXPECT_TRUE(item("editLinkAction")->isEnabled());
    greeting->setType(SnippetType::plainText);
    EXPECT_FALSE(commands->formatMenu()->menuAction()->isVisible());
    // A snippet no longer selected decides nothing.
    selectSnippets({code});
    greeting->setType(SnippetType::formatted);
    EXPECT_FALSE(commands->formatMenu()->menuAction()->isVisible());
}

TEST_F(MainMenuTest, SnippetAndFolderSettingsOpenTheirSheets)
{
    // Folder settings is hidden for the All Snippets category and shown once a folder is selected.
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));
    EXPECT_FALSE(item("folderSettingsAction")->isVisible());
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    ASSERT_TRUE(item("folderSettingsAction")->isVisible());
    item("folderSettingsAction")->trigger();
    // Triggering it puts that folder into the sheets model as the category being edited, marked as
    // an existing one.
    EXPECT_EQ(SheetsModel::shared().categoryBeingEdited(), work);
    EXPECT_FALSE(SheetsModel::shared().categoryBeingEditedIsNew());

    selectSnippets({signature});
    // Snippet settings does the same for the selected snippet.
    item("snippetSettingsAction")->trigger();
    EXPECT_EQ(SheetsModel::shared().snippetBeingEdited(), signature);
}

TEST_F(MainMenuTest, ApplicationMenuItemsAndTheirStates)
{
    // Each trigger should reach exactly one counting callback from SetUp.
    item("aboutAction")->trigger();
    item("settingsAction")->trigger();
    item("quitAction")->trigger();
    EXPECT_EQ(aboutShown, 1);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 1);

    // Statistics: only once typing has been saved, following the saved time as it changes.
    EXPECT_FALSE(item("statisticsAction")->isEnabled());
    // Setting 2.5 saved minutes enables the item without reopening the menu; the aboutToShow emit
    // then checks that the menu's refresh keeps it enabled.
    controller().currentUser()->setSavedMinutes(2.5);
    ASSERT_TRUE(item("statisticsAction")->isEnabled());
    Q_EMIT commands->applicationMenu()->aboutToShow();
    ASSERT_TRUE(item("statisticsAction")->isEnabled());
    item("statisticsAction")->trigger();
    EXPECT_EQ(statisticsShown, 1);

    // Check for Updates… follows the updater and says where updates come from.
    EXPECT_FALSE(item("checkForUpdatesAction")->isEnabled());
    EXPECT_EQ(item("checkForUpdatesAction")->toolTip(), updater->explanation);
    // The item follows setCanCheck both ways, and a trigger reaches the fake's check counter.
    updater->setCanCheck(true);
    ASSERT_TRUE(item("checkForUpdatesAction")->isEnabled());
    item("checkForUpdatesAction")->trigger();
    EXPECT_EQ(updater->userChecks, 1);
    updater->setCanCheck(false);
    EXPECT_FALSE(item("checkForUpdatesAction")->isEnabled());
}

TEST_F(MainMenuTest, FileCommandsActOnTheSelectionAndTheStore)
{
    const int before = int(controller().allSnippets().size());
    selectSnippets({});
    // With nothing selected, Duplicate adds no snippet.
    item("duplicateAction")->trigger();
    EXPECT_EQ(controller().allSnippets().size(), before);

    selectSnippets({greeting, cafe});
    item("duplicateAction")->trigger();
    EXPECT_EQ(controller().allSnippets().size(), before + 2);
    EXPECT_EQ(controller().snippetsInCategory(personal, std::nullopt).size(), 2);

    // Remove All Duplicates keeps one of each, and never touches the trash.
    Snippet *trashedCopy = add(QStringLiteral("Trashed"), QString(), QStringLiteral("Hello there"), 1);
    trashedCopy->setDeletionDate(QDateTime::currentDateTime());
    item("removeAllDuplicatesAction")->trigger();
    EXPECT_TRUE(trashedCopy->isInTrash());
    int liveGreetings = 0;
    for (Snippet *snippet : controller().allSnippets())
        liveGreetings += !snippet->isInTrash() && snippet->plainText() == QStringLiteral("Hello there");
    EXPECT_EQ(liveGreetings, 1);
    EXPECT_FALSE(greeting->isInTrash()) << "the copy with the abbreviation stays";

    // Add Folder opens the new folder for editing, marked as new, and selects it in the
    // navigation.
    item("addFolderAction")->trigger();
    Category *added = SheetsModel::shared().categoryBeingEdited();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(SheetsModel::shared().categoryBeingEditedIsNew());
    EXPECT_EQ(NavigationModel::shared().categorySelection(), CategorySelection::ofFolder(added));

    const int withFolder = int(controller().allSnippets().size());
    // New Snippet adds exactly one snippet to the store.
    item("newSnippetAction")->trigger();
    EXPECT_EQ(controller().allSnippets().size(), withFolder + 1);
}

TEST_F(MainMenuTest, FindFocusesTheListSearchAndTheWindowItemRaisesTheEditor)
{
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));
    window->resize(1280, 800);
    window->show();
    // The search field can take focus only in the active window, so the test waits for activation
    // first.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window.get(); }));
    auto *search = window->findChild<QLineEdit *>(QStringLiteral("snippetListSearchField"));
    ASSERT_NE(search, nullptr);
    item("findAction")->trigger();
    EXPECT_TRUE(waitUntil([&] { return search->hasFocus(); }));

    // Without an editor window the item does nothing; with one it shows it.
    WindowsAndViewsManager::shared().setEditorWindow(nullptr);
    item("snippetEditorWindowAction")->trigger();
    // The window is hidden first, so the visibility check below shows that the item raised it.
    window->hide();
    WindowsAndViewsManager::shared().setEditorWindow(window.get());
    item("snippetEditorWindowAction")->trigger();
    EXPECT_TRUE(window->isVisible());

    auto *mainView = qobject_cast<SnippetEditorMainView *>(window->centralWidget());
    // The splitter's first widget is the sidebar that Toggle Sidebar hides and shows.
    QWidget *sidebar = mainView->splitter()->widget(0);
    ASSERT_TRUE(sidebar->isVisible());
    item("toggleSidebarAction")->trigger();
    EXPECT_FALSE(sidebar->isVisible());
    item("toggleSidebarAction")->trigger();
    EXPECT_TRUE(sidebar->isVisible());

    // Ctrl+W (see the shortcuts above) closes the window.
    item("closeWindowAction")->trigger();
    EXPECT_FALSE(window->isVisible());
    // The manager is shared and the window is destroyed in TearDown, so the editor window is
    // cleared again here.
    WindowsAndViewsManager::shared().setEditorWindow(nullptr);
}

TEST_F(MainMenuTest, DebugItemsFollowDebugMode)
{
    SettingsController &settings = SettingsController::shared();
    EXPECT_FALSE(item("debugModeAction")->isChecked());
    // Delete local data stays hidden until debug mode is on.
    EXPECT_FALSE(item("deleteLocalDataAction")->isVisible());

    item("debugModeAction")->trigger();
    EXPECT_TRUE(settings.debugModeEnabled());
    EXPECT_TRUE(item("debugModeAction")->isChecked());
    EXPECT_EQ(shown(commands->helpMenu()), (QStringList{"Debug Mode", "Export all app settings ▸",
                                                        "Delete local data", "-", "Zorvan Scrivel Help"}));
    // The tooltip text is printed on failure, so a changed wording is easy to see.
    EXPECT_TRUE(item("deleteLocalDataAction")->toolTip().contains(QStringLiteral("that you really want")))
        << item("deleteLocalDataAction")->toolTip().toStdString();

    settings.setDebugModeEnabled(false);
    EXPECT_FALSE(item("debugModeAction")->isChecked());
    EXPECT_FALSE(item("deleteLocalDataAction")->isVisible());

    // The settings text holds both suites under their headings.
    SettingsController::sharedDefaults().setValue(QStringLiteral("SharedProbe"), 7);
    auto *exportMenu = window->findChild<SettingsExportMenu *>();
    ASSERT_NE(exportMenu, nullptr);
    // The settings text is read after aboutToShow is emitted, as happens when the menu opens.
    Q_EMIT exportMenu->aboutToShow();
    EXPECT_TRUE(exportMenu->settingsText().contains(QStringLiteral("--- Standard UserDefaults ---")));
    EXPECT_TRUE(exportMenu->settingsText().contains(QStringLiteral("--- Shared UserDefaults ---")));
    EXPECT_TRUE(exportMenu->settingsText().contains(QStringLiteral("SharedProbe: 7")));
    // Copy must put exactly the shown settings text on the clipboard.
    exportMenu->findChild<QAction *>(QStringLiteral("copySettingsAction"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), exportMenu->settingsText());
}

// The Help menu's last item opens the user guide, and so does F1 in the
// main window.
TEST_F(MainMenuTest, TheHelpItemAndF1OpenTheGuide)
{
    const auto closeGuide = [] {
        // Deleted at once: the window deletes itself on close only later.
        delete HelpBook::window();
        return HelpBook::window() == nullptr;
    };
    // The guide is closed first, so each later check proves that the last trigger opened it.
    ASSERT_TRUE(closeGuide());
    item("helpAction")->trigger();
    ASSERT_NE(HelpBook::window(), nullptr);
    EXPECT_TRUE(HelpBook::window()->isVisible());
    ASSERT_TRUE(closeGuide());

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // F1 goes as a key press to the active main window, so the shortcut itself is tested and not
    // only the action.
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_NE(HelpBook::window(), nullptr);
    EXPECT_TRUE(HelpBook::window()->isVisible());
    closeGuide();
}

TEST_F(MainMenuTest, TheEditMenuHoldsTheInsertMacroMenuWithTheSnippetsWithAnAbbreviation)
{
    auto *edit = window->findChild<QMenu *>(QStringLiteral("editMenu"));
    auto *insertMacro = window->findChild<MacroInsertionMenuView *>(QStringLiteral("insertMacroMenu"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(insertMacro, nullptr);
    EXPECT_TRUE(edit->actions().contains(insertMacro->menuAction()));
    // The submenu's entries are looked up only after aboutToShow, as when the menu opens.
    Q_EMIT insertMacro->aboutToShow();

    auto *nestedEntry = insertMacro->findChild<QAction *>(QStringLiteral("submenu-snippet"));
    ASSERT_NE(nestedEntry, nullptr);
    ASSERT_NE(nestedEntry->menu(), nullptr);
    QStringList snippets;
    // Named actions belong to the menu itself, so only unnamed, non-separator actions count as
    // snippets, and the first word of each text is taken as its abbreviation.
    for (QAction *action : nestedEntry->menu()->actions())
        if (!action->isSeparator() && action->objectName().isEmpty())
            snippets << action->text().section(QLatin1Char(' '), 0, 0);
    // Live snippets with an abbreviation, by abbreviation; the trashed draft is left out.
    EXPECT_EQ(snippets, (QStringList{"cafe", "code", "grt", "sig"}));

    // The menu inserts into the shared editor text view, so one is installed and emptied before
    // the trigger.
    SnippetTextEdit::installAsSharedEditorTextView();
    SnippetTextEdit *editor = SnippetTextEdit::shared();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    insertMacro->findChild<QAction *>(QStringLiteral("insert-clipboard"))->trigger();
    // The clipboard macro goes in as one inline object, which a QTextDocument stores as a single
    // object replacement character.
    EXPECT_EQ(editor->toPlainText(), QString(QChar::ObjectReplacementCharacter));
}

} // namespace
