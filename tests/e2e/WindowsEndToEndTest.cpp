// The main window and the settings window of the running application,
// opened as a user opens them: from the tray menu and by starting the
// application again.
#include "ApplicationTest.h"
#include "E2eProcesses.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "settings/SettingTab.h"
#include "store/Category.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

class WindowsEndToEndTest : public ApplicationTest
{
protected:
    // Work: Greeting, Signature ("… Ola"), Address ("Solbakken …"); Personal: Old friends.
    void storeCollection()
    {
        ManagedObjectContext *context = PersistenceController::shared().context();
        const auto folder = [context](const QString &title, int sort) {
            auto *category = context->insertNewObject<Category>();
            category->setTitle(title);
            category->setType(CategoryType::Folder);
            category->setSourceTypePrimitive(SourceType::Folders);
            category->setSort(sort);
            return category;
        };
        const auto snippet
            = [context](const QString &title, const QString &abbreviation, const QString &text, Category *in) {
                  auto *record = context->insertNewObject<Snippet>();
                  record->setType(SnippetType::plainText);
                  record->setPlainTextForPlainType(text);
                  record->setAbbreviation(abbreviation);
                  record->applyTitle(title);
                  record->setCategoryPrimitive(in);
                  return record->uuid();
              };
        Category *work = folder(QStringLiteral("Work"), 0);
        Category *personal = folder(QStringLiteral("Personal"), 1);
        workID = work->uuid();
        // Ctrl+Alt+K opens the menu of the Work folder.
        constexpr qint64 kKeyK = 40;
        work->setShortcutKeyCode(kKeyK);
        work->setShortcutModifierFlags(ModifierFlag::command | ModifierFlag::option);
        snippet(QStringLiteral("Greeting"), QStringLiteral("zgrt"), QStringLiteral("Hello there"), work);
        signatureID
            = snippet(QStringLiteral("Signature"), QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola"), work);
        addressID
            = snippet(QStringLiteral("Address"), QStringLiteral("zadr"), QStringLiteral("Solbakken 1, Oslo"), work);
        snippet(QStringLiteral("Old friends"), QStringLiteral("zold"), QStringLiteral("Dear all"), personal);
        // In the trash, from Work.
        const QString oldAddress
            = snippet(QStringLiteral("Old address"), QStringLiteral("zoad"), QStringLiteral("Storgata 9, Oslo"), work);
        oldAddressID = oldAddress;
        PersistenceController::shared().moveToTrash({PersistenceController::shared().fetchSnippetByUUID(oldAddress)});
        ASSERT_TRUE(PersistenceController::shared().save());
        PersistenceController::resetForTesting();
    }

    // Starts the application with its tray icon in a tray along the screen's `edge`.
    void launchWithTray(bool monitorRuns = true, const QString &edge = QStringLiteral("top"))
    {
        ASSERT_TRUE(tray.start(edge)) << "trayer did not come up";
        application.start();
        if (monitorRuns) {
            ASSERT_TRUE(application.waitForLine(kMonitorRuns)) << application.log().toStdString();
        }
        ASSERT_TRUE(waitUntil([this] { return showsTrayIcon(application.processId()); }, 10000))
            << "the icon never reached the tray\n"
            << application.log().toStdString();
    }

    bool menuIsOpen() const { return !visibleMenuWindows(application.processId()).isEmpty(); }

    // Open, and what is typed and clicked from now on reaches it.
    void waitForTheMenu()
    {
        ASSERT_TRUE(waitUntil([this] { return menuHoldsTheInput(application.processId()); }, 10000))
            << (menuIsOpen() ? "the menu is open without the keyboard\n" : "no menu\n")
            << application.log().toStdString();
    }

    void clickTrayIcon()
    {
        ASSERT_TRUE(clickWindow(trayIconWindow(application.processId())));
        waitForTheMenu();
    }

    // With the search field focused: Down reaches the menu's first entry, "Snippet Editor", or "Most Popular"
    // above it once a snippet was used in this session; that one opens its list, which Left closes again.
    void chooseSnippetEditor(bool aSnippetWasUsed = false)
    {
        ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
        if (aSnippetWasUsed) {
            ASSERT_TRUE(pressKeys(QStringLiteral("Left")));
            ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
        }
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
        // Open, and given the keyboard by the window manager.
        ASSERT_TRUE(waitUntil(
            [this] {
                return !visibleWindowsNamed(QStringLiteral("^Snippet Editor")).isEmpty()
                    && activeWindowProcessId() == application.processId();
            },
            10000))
            << "the main window did not open\n"
            << application.log().toStdString();
    }

    // With the menu open: its search, then Down and Return choose the first result.
    void chooseTheFirstResultFor(const QString &search)
    {
        ASSERT_TRUE(typeKeys(search));
        ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    }

    void closeTheMainWindow()
    {
        ASSERT_TRUE(pressKeys(QStringLiteral("alt+F4")));
        ASSERT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Snippet Editor")).isEmpty(); }, 10000));
    }

    // The selection the application stored as it quit.
    static std::pair<QString, QStringList> storedSelection()
    {
        SettingsController::resetForTesting();
        SettingsController &settings = SettingsController::shared();
        QStringList snippets = settings.selectedSnippetUUIDs();
        snippets.sort();
        return {settings.selectedCategoryUUID().value_or(QString()), snippets};
    }

    TrayHost tray;
    QString workID;
    QString signatureID;
    QString addressID;
    QString oldAddressID;
};

// Every key comes right after the window or menu it is meant for has the keyboard.
TEST_F(WindowsEndToEndTest, mainWindowOpensFromTheTrayAndASecondStartAndItsSearchListsTheFolderMatches)
{
    storeCollection();
    launchWithTray();

    clickTrayIcon();
    chooseSnippetEditor();
    // Closing the window leaves the application in the tray; starting it again brings the menu back.
    ASSERT_TRUE(pressKeys(QStringLiteral("alt+F4")));
    ASSERT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Snippet Editor")).isEmpty(); }, 10000));

    RunningApplication second;
    second.start();
    ASSERT_TRUE(second.waitForFinished());
    waitForTheMenu();
    chooseSnippetEditor();

    // The sidebar has the focus: typing a folder's name selects it, Ctrl+F
    // goes to the list's search, and Ctrl+A there selects every row it shows.
    ASSERT_TRUE(typeKeys(QStringLiteral("Work")));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+f")));
    ASSERT_TRUE(typeKeys(QStringLiteral("ol")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+a")));
    // Quit from the main menu: its keys come after the ones above, so the selection is complete.
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+q")));
    ASSERT_TRUE(application.waitForFinished()) << application.log().toStdString();
    EXPECT_EQ(application.exitCode(), 0);

    QStringList expected{signatureID, addressID};
    expected.sort();
    const auto [folder, snippets] = storedSelection();
    EXPECT_EQ(folder, workID);
    EXPECT_EQ(snippets, expected) << "Greeting holds no \"ol\", Old friends is in another folder; selected: "
                                  << snippets.join(QLatin1Char(' ')).toStdString() << ", Signature "
                                  << signatureID.toStdString() << ", Address " << addressID.toStdString();
}

// A minimised main window is out of sight: the tray menu's "Snippet Editor"
// stays there to choose, and brings it back, active.
TEST_F(WindowsEndToEndTest, snippetEditorInTheTrayMenuBringsBackTheMinimisedMainWindow)
{
    storeCollection();
    launchWithTray();
    clickTrayIcon();
    chooseSnippetEditor();
    const QStringList mainWindow = visibleWindowsNamed(QStringLiteral("^Snippet Editor"));
    ASSERT_EQ(mainWindow.size(), 1);
    ASSERT_TRUE(xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), mainWindow.first()}));

    clickTrayIcon();
    chooseSnippetEditor();
}

// The main window open behind the window the user types in stays behind it:
// the keys after an expansion still reach the target.
TEST_F(WindowsEndToEndTest, anExpansionBesideTheOpenMainWindowLeavesTheKeyboardWithTheTarget)
{
    storeCollection();
    launchWithTray();
    clickTrayIcon();
    chooseSnippetEditor();

    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    ASSERT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral("zgrt ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola Hello there ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    EXPECT_NE(activeWindowProcessId(), application.processId());
    EXPECT_FALSE(visibleWindowsNamed(QStringLiteral("^Snippet Editor")).isEmpty());
}

// The menu of a folder's shortcut steps over the open main window: the same
// window is there afterwards, where it was and as large as it was.
TEST_F(WindowsEndToEndTest, aFolderShortcutMenuLeavesTheOpenMainWindowAsItWas)
{
    storeCollection();
    launchWithTray();
    clickTrayIcon();
    chooseSnippetEditor();
    const QStringList editors = visibleWindowsNamed(QStringLiteral("^Snippet Editor"));
    ASSERT_EQ(editors.size(), 1);
    const QString editor = editors.first();
    ASSERT_TRUE(placeWindow(editor, QRect(40, 60, 1180, 520)));
    const QRect where = windowGeometry(editor);
    startTarget();
    // The user was in the main window and goes over to the target, then
    // presses the shortcut at once.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}));
    ASSERT_TRUE(activate(target));

    // Chosen: the snippet goes into the target, and the window stays behind it.
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+alt+k")));
    waitForTheMenu();
    chooseTheFirstResultFor(QStringLiteral("Solbakken"));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Solbakken 1, Oslo")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();
    EXPECT_TRUE(waitUntil(
        [&editor] { return visibleWindowsNamed(QStringLiteral("^Snippet Editor")) == QStringList{editor}; }, 10000))
        << "the main window is gone";
    EXPECT_EQ(windowGeometry(editor), where);
    EXPECT_NE(activeWindowProcessId(), application.processId());
    // Once the window is back, the user's keys still go where the snippet went.
    ASSERT_TRUE(typeKeys(QStringLiteral(" 7")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Solbakken 1, Oslo 7")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
}

// A click on an empty place of the welcome window, then a move of the
// pointer with no button held: the window stays where it was.
TEST_F(WindowsEndToEndTest, aClickOnTheWelcomeWindowsBackgroundLeavesTheWindowWhereItIs)
{
    SettingsController::shared().setWelcomeViewHasBeenShown(false);
    launchWithTray();
    QString welcome;
    ASSERT_TRUE(waitUntil(
        [&welcome] {
            const QStringList windows = visibleWindowsNamed(QStringLiteral("^Welcome$"));
            welcome = windows.value(0);
            return !welcome.isEmpty() && activeWindowProcessId() != 0;
        },
        10000))
        << application.log().toStdString();
    const QRect before = windowGeometry(welcome);
    // The margin beside the page's texts.
    const QPoint spot(6, before.height() / 2);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), welcome, QString::number(spot.x()),
                         QString::number(spot.y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(before.x() + 150), QString::number(before.y() + 120)}));
    EXPECT_FALSE(waitUntil([&] { return windowGeometry(welcome) != before; }, 1500))
        << "the window followed the pointer after a click";
}

TEST_F(WindowsEndToEndTest, abbreviationsSwitchedOnInTheSettingsWindowExpandInTheTarget)
{
    SettingsController::shared().setAbbreviationsEnabled(false);
    SettingsController::standardDefaults().setValue(QString::fromLatin1(SettingTabs::kSelectionKey),
                                                    qint64(SettingTab::abbreviations));
    storeCollection();
    launchWithTray(false);
    ASSERT_FALSE(application.hasLine(kMonitorRuns));

    // Tray menu, Settings ▸, All Settings….
    clickTrayIcon();
    ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Right")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("^Abbreviations")).isEmpty(); }, 10000))
        << "the settings window did not open\n"
        << application.log().toStdString();

    ASSERT_TRUE(pressKeys(QStringLiteral("alt+e")));
    ASSERT_TRUE(application.waitForLine(kMonitorRuns)) << application.log().toStdString();

    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
    SettingsController::resetForTesting();
    EXPECT_TRUE(SettingsController::shared().abbreviationsEnabled());
}

// A change made in the main window, then nothing more: 4 s later the
// process is killed, and the next start finds the change in the store.
class UnattendedChangeEndToEndTest;

struct UnattendedChange {
    const char *name;
    // The user's keys after the main window opened with the sidebar focused.
    std::function<void(UnattendedChangeEndToEndTest &)> make;
    // What the store holds after the kill and a restart.
    std::function<bool(UnattendedChangeEndToEndTest &)> isStored;
};

void PrintTo(const UnattendedChange &change, std::ostream *out)
{
    *out << change.name;
}

class UnattendedChangeEndToEndTest : public WindowsEndToEndTest, public ::testing::WithParamInterface<UnattendedChange>
{
public:
    using ApplicationTest::makeSnippetWithTextField;

    QString signature() const { return signatureID; }

    QString oldAddress() const { return oldAddressID; }

    // The main window in a known place and size, so that its columns are where
    // the pointer looks for them.
    void placeTheMainWindow()
    {
        editor = visibleWindowsNamed(QStringLiteral("^Snippet Editor")).value(0);
        ASSERT_FALSE(editor.isEmpty());
        ASSERT_TRUE(placeWindow(editor, QRect(40, 60, 1000, 600)));
        ASSERT_TRUE(waitUntil([this] { return windowGeometry(editor).width() == 1000; }, 5000));
    }

    // Parts of the main window, on the screen.
    QRect sidebar() const { return windowPart(5, 0, 150, 560); }
    QRect snippetList() const { return windowPart(200, 40, 200, 520); }
    QRect detailTop() const { return windowPart(500, 0, 495, 60); }

    // The sidebar row of a category, selected by typing its name (the sidebar has the keyboard).
    QPoint sidebarRow(const QString &name)
    {
        if (editor.isEmpty())
            placeTheMainWindow();
        // Typed after the keyboard search of the name before ended.
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        typeKeys(name);
        QPoint row;
        EXPECT_TRUE(waitUntil([&] { return !(row = selectionIn(sidebar())).isNull(); }, 5000))
            << "no row of " << name.toStdString() << " selected in the sidebar";
        return row;
    }

    // The rows the list shows for a search, selected with the keyboard and
    // dragged onto a sidebar row with the mouse.
    void dragListedSnippetsOnto(const QPoint &row, const QString &search = {})
    {
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+f")));
        if (!search.isEmpty()) {
            ASSERT_TRUE(typeKeys(search));
        }
        // Tab by Tab from the search to the list (the trash has a button between them).
        QPoint selected;
        ASSERT_TRUE(waitUntil(
            [&] {
                pressKeys(QStringLiteral("Tab"));
                pressKeys(QStringLiteral("ctrl+a"));
                QTest::qWait(300);
                return !(selected = selectionIn(snippetList())).isNull();
            },
            5000))
            << "no snippet selected in the list";
        ASSERT_TRUE(dragWithTheMouse(selected, row));
    }

    // A snippet file shown in another program's window beside the main window, dragged onto a sidebar row.
    void dropAFileOnto(const QString &category)
    {
        const QPoint row = sidebarRow(category);
        const QString path = writeSnippetFile();
        ASSERT_TRUE(fileSource.startProgram(QStringLiteral(ZS_FILE_DRAG_SOURCE), {path}))
            << "the file's window never came up";
        const QString window = QString::number(fileSource.windowId);
        ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("1070"),
                             QStringLiteral("100")}));
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}));
        const QRect source = windowGeometry(window);
        ASSERT_TRUE(dragWithTheMouse(source.center(), row));
    }

    // Examples, the first example chosen with the keyboard, and its "Add to My Snippets" button clicked.
    void addTheFirstExample()
    {
        sidebarRow(QStringLiteral("Examples"));
        const QRect list = snippetList();
        // Empty space below the rows: the list takes the keyboard without a row chosen.
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(list.center().x()),
                             QString::number(list.bottom() - 10), QStringLiteral("click"), QStringLiteral("1")}));
        QPoint button;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!(button = selectionIn(detailTop())).isNull())
                    return true;
                pressKeys(QStringLiteral("Down"));
                return false;
            },
            5000))
            << "no example's detail shows \"Add to My Snippets\"";
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
                             QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(waitUntil([&] { return selectionIn(detailTop()).isNull(); }, 5000))
            << "the button is still there after the click";
    }

    // Work, then the list's search for a title, and the rows it shows selected.
    void selectInWork(const QString &title)
    {
        ASSERT_TRUE(typeKeys(QStringLiteral("Work")));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+f")));
        ASSERT_TRUE(typeKeys(title));
        ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+a")));
    }

    // A snippet file with the abbreviation "zimp"; its path.
    QString writeSnippetFile() const
    {
        return writeFile(QStringLiteral("greeting.zorvanscrivel"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                         "<key>title</key><string>Imported greeting</string>\n"
                         "<key>abbreviation</key><string>zimp</string>\n"
                         "<key>plainText</key><string>Imported from a file</string>\n"
                         "</dict>\n</plist>\n");
    }

    // A file opened with the running application, imported into All Snippets with Return.
    void openAndImport()
    {
        const QString path = writeSnippetFile();
        ASSERT_FALSE(path.isEmpty());
        RunningApplication opener;
        opener.start({path});
        ASSERT_TRUE(opener.waitForFinished());
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("^Import Snippets")).isEmpty(); }, 10000))
            << application.log().toStdString();
        ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == application.processId(); }, 10000));
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Import Snippets")).isEmpty(); }, 10000));
    }

    static Snippet *storedSnippet(const QString &uuid)
    {
        return PersistenceController::shared().fetchSnippetByUUID(uuid);
    }

private:
    QRect windowPart(int x, int y, int width, int height) const
    {
        return QRect(windowGeometry(editor).topLeft() + QPoint(x, y), QSize(width, height));
    }

    QString editor;
    PasteTarget fileSource;
};

TEST_P(UnattendedChangeEndToEndTest, changeIsOnDiskBeforeTheProcessIsKilled)
{
    storeCollection();
    launchWithTray();
    clickTrayIcon();
    chooseSnippetEditor();
    GetParam().make(*this);
    ASSERT_FALSE(HasFatalFailure());

    // Nobody touches the application any more.
    QTest::qWait(4000);
    ASSERT_EQ(::kill(static_cast<pid_t>(application.processId()), SIGKILL), 0);
    ASSERT_TRUE(application.waitForFinished());
    RunningApplication restarted;
    restarted.start();
    ASSERT_TRUE(restarted.waitForLine(kMonitorRuns)) << restarted.log().toStdString();
    ASSERT_TRUE(restarted.terminate()) << restarted.log().toStdString();

    PersistenceController::resetForTesting();
    EXPECT_TRUE(GetParam().isStored(*this)) << application.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnattendedChangeEndToEndTest,
    ::testing::Values(
        UnattendedChange{"trashedWithTheDeleteKey",
                         [](UnattendedChangeEndToEndTest &test) {
                             test.selectInWork(QStringLiteral("Signature"));
                             ASSERT_TRUE(pressKeys(QStringLiteral("Delete")));
                         },
                         [](UnattendedChangeEndToEndTest &test) {
                             const Snippet *signature = UnattendedChangeEndToEndTest::storedSnippet(test.signature());
                             return signature && signature->isInTrash();
                         }},
        UnattendedChange{"macroSavedInTheSheet",
                         [](UnattendedChangeEndToEndTest &test) {
                             test.makeSnippetWithTextField(QStringLiteral("Hello "), QStringLiteral("Visitor"));
                         },
                         [](UnattendedChangeEndToEndTest &) {
                             for (Snippet *snippet : PersistenceController::shared().allSnippets()) {
                                 if (snippet->plainText().contains(QLatin1String("Visitor")))
                                     return true;
                             }
                             return false;
                         }},
        UnattendedChange{"importedFromAFileOpenedWithTheApplication",
                         [](UnattendedChangeEndToEndTest &test) { test.openAndImport(); },
                         [](UnattendedChangeEndToEndTest &) {
                             return PersistenceController::shared().snippetForAbbreviation(QStringLiteral("zimp"))
                                 != nullptr;
                         }},
        UnattendedChange{"restoredFromTheTrashByDraggingOntoAllSnippets",
                         [](UnattendedChangeEndToEndTest &test) {
                             const QPoint allSnippets = test.sidebarRow(QStringLiteral("All Snippets"));
                             test.sidebarRow(QStringLiteral("Trash"));
                             test.dragListedSnippetsOnto(allSnippets);
                         },
                         [](UnattendedChangeEndToEndTest &test) {
                             const Snippet *restored = UnattendedChangeEndToEndTest::storedSnippet(test.oldAddress());
                             return restored && !restored->isInTrash();
                         }},
        UnattendedChange{"draggedOntoAnotherFolder",
                         [](UnattendedChangeEndToEndTest &test) {
                             const QPoint personal = test.sidebarRow(QStringLiteral("Personal"));
                             test.sidebarRow(QStringLiteral("Work"));
                             test.dragListedSnippetsOnto(personal, QStringLiteral("Signature"));
                         },
                         [](UnattendedChangeEndToEndTest &test) {
                             const Snippet *signature = UnattendedChangeEndToEndTest::storedSnippet(test.signature());
                             return signature && signature->category()
                                 && signature->category()->title() == QLatin1String("Personal");
                         }},
        UnattendedChange{"fileFromAnotherProgramDroppedOntoTheTrash",
                         [](UnattendedChangeEndToEndTest &test) { test.dropAFileOnto(QStringLiteral("Trash")); },
                         [](UnattendedChangeEndToEndTest &) {
                             // The abbreviation lookup leaves the trash out.
                             const QList<Snippet *> all = PersistenceController::shared().allSnippets();
                             return std::any_of(all.begin(), all.end(), [](Snippet *snippet) {
                                 return snippet->abbreviation() == QLatin1String("zimp") && snippet->isInTrash();
                             });
                         }},
        UnattendedChange{"exampleAddedToMySnippets",
                         [](UnattendedChangeEndToEndTest &test) { test.addTheFirstExample(); },
                         [](UnattendedChangeEndToEndTest &) {
                             const QList<Snippet *> all = PersistenceController::shared().allSnippets();
                             return std::any_of(all.begin(), all.end(), [](Snippet *snippet) {
                                 return snippet->title() == QLatin1String("Today's date")
                                     && snippet->abbreviation() == QLatin1String("ddate") && !snippet->isInTrash();
                             });
                         }}),
    [](const ::testing::TestParamInfo<UnattendedChange> &change) { return std::string(change.param.name); });

// A snippet chosen in the tray menu after the main window was open and
// closed again goes into the window the user works in, every time: by a
// click on its entry and by Return.
class TrayMenuChoiceEndToEndTest : public WindowsEndToEndTest
{
protected:
    // With the menu open: its search, then a click on the last entry, the
    // only result, with `heldKey` held down if one is given. Down first, so
    // the results are in the menu before it is measured.
    void clickTheOnlyResultFor(const QString &search, const QString &heldKey = {})
    {
        ASSERT_TRUE(typeKeys(search));
        ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
        QString menu;
        QRect placed;
        ASSERT_TRUE(waitUntil(
            [&] {
                // The snippet menu is the tallest of the menus.
                const QRect before = placed;
                placed = QRect();
                for (const QString &popup : visibleMenuWindows(application.processId())) {
                    const QRect geometry = windowGeometry(popup);
                    if (geometry.height() > placed.height()) {
                        placed = geometry;
                        menu = popup;
                    }
                }
                return placed.isValid() && placed == before;
            },
            10000))
            << "the menu did not settle";
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), menu,
                             QString::number(placed.width() / 2), QString::number(placed.height() - 12)}));
        QStringList click{QStringLiteral("click"), QStringLiteral("1")};
        if (!heldKey.isEmpty())
            click = QStringList{QStringLiteral("keydown"), heldKey} + click
                + QStringList{QStringLiteral("keyup"), heldKey};
        ASSERT_TRUE(xdotool(click));
    }
};

TEST_F(TrayMenuChoiceEndToEndTest, aResultChosenByClickOrReturnAfterTheMainWindowClosedGoesIntoTheTarget)
{
    storeCollection();
    launchWithTray();
    clickTrayIcon();
    chooseSnippetEditor();
    closeTheMainWindow();
    startTarget();

    clickTrayIcon();
    clickTheOnlyResultFor(QStringLiteral("regards"));
    ASSERT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();

    clickTrayIcon();
    chooseSnippetEditor(true);
    closeTheMainWindow();
    ASSERT_TRUE(activate(target));
    clickTrayIcon();
    chooseTheFirstResultFor(QStringLiteral("Solbakken"));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, OlaSolbakken 1, Oslo")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    EXPECT_NE(activeWindowProcessId(), application.processId());
}

// Alt+click and Ctrl+click on an entry open it in the main window instead
// of inserting it: the menu stays open while the key is held.
TEST_F(TrayMenuChoiceEndToEndTest, anEntryClickedWithAltOrCtrlHeldOpensInTheMainWindow)
{
    storeCollection();
    launchWithTray();
    startTarget();
    for (const QString &key : {QStringLiteral("alt"), QStringLiteral("ctrl")}) {
        clickTrayIcon();
        clickTheOnlyResultFor(QStringLiteral("regards"), key);
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("^Snippet Editor")).isEmpty(); }, 10000))
            << key.toStdString() << "+click did not open the main window\n"
            << application.log().toStdString();
        closeTheMainWindow();
        ASSERT_TRUE(activate(target));
    }
    EXPECT_EQ(target.fields[0], QString()) << "nothing was inserted";
}

// The tray icon's click closes the open menu and opens nothing: the folder's
// shortcut pressed next opens the folder's own menu (with the menu open
// again it would do nothing, and Down would reach "Snippet Editor"). A
// click, a second start or a shortcut right after the menu closed by the
// keyboard opens it.
TEST_F(WindowsEndToEndTest, trayRequestsRightAfterTheMenuClosedOpenIt)
{
    storeCollection();
    launchWithTray();
    startTarget();
    clickTrayIcon();
    ASSERT_TRUE(clickWindow(trayIconWindow(application.processId())));
    ASSERT_TRUE(waitUntil([this] { return !menuIsOpen(); }, 10000)) << "the icon's click left the menu open";
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+alt+k")));
    waitForTheMenu();
    ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    const QStringList workSnippets{QStringLiteral("Hello there"), QStringLiteral("Kind regards, Ola"),
                                   QStringLiteral("Solbakken 1, Oslo")};
    EXPECT_TRUE(waitUntil([&] { return workSnippets.contains(target.fields[0]); }, 10000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();

    const std::vector<std::pair<const char *, std::function<bool()>>> requests{
        {"a click on the icon", [this] { return clickWindow(trayIconWindow(application.processId())); }},
        {"a second start",
         [] {
             RunningApplication second;
             second.start();
             return second.waitForFinished();
         }},
        {"the folder's shortcut", [] { return pressKeys(QStringLiteral("ctrl+alt+k")); }},
    };
    for (const auto &[request, ask] : requests) {
        clickTrayIcon();
        ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([this] { return !menuIsOpen(); }, 10000));
        ASSERT_TRUE(ask()) << request;
        EXPECT_TRUE(waitUntil([this] { return menuHoldsTheInput(application.processId()); }, 10000))
            << request << " right after Escape was dropped" << (menuIsOpen() ? " (the menu is open without the keyboard)" : "") << "\n"
            << application.log().toStdString();
        ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([this] { return !menuIsOpen(); }, 10000));
    }
}

// In a panel at the bottom of the screen, the icon opens the menu above
// itself, so that a second click on the icon, a moment later or as the
// second half of a double click, closes the menu and chooses nothing (the
// last entry, "Quit Zorvan Scrivel", was under the pointer).
TEST_F(WindowsEndToEndTest, theIconOfABottomPanelOpensTheMenuAboveItAndASecondClickClosesIt)
{
    storeCollection();
    launchWithTray(true, QStringLiteral("bottom"));
    const QString icon = trayIconWindow(application.processId());
    const QRect iconPlace = windowGeometry(icon);
    ASSERT_GT(iconPlace.top(), QGuiApplication::primaryScreen()->geometry().center().y());

    clickTrayIcon();
    for (const QString &menu : visibleMenuWindows(application.processId())) {
        const QRect placed = windowGeometry(menu);
        EXPECT_LT(placed.bottom(), iconPlace.top()) << "a menu at " << placed.x() << "," << placed.y() << " "
                                                    << placed.width() << "x" << placed.height()
                                                    << " is not above the icon at " << iconPlace.x() << ","
                                                    << iconPlace.y();
    }
    ASSERT_TRUE(clickWindow(icon));
    EXPECT_TRUE(waitUntil([this] { return !menuIsOpen() || !application.isRunning(); }, 10000));
    ASSERT_TRUE(application.isRunning()) << "the click on the icon quit\n" << application.log().toStdString();

    const QPoint middle = iconPlace.center() - iconPlace.topLeft();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QString::number(middle.x()),
                         QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                         QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("250"), QStringLiteral("1")}));
    // However busy the machine, the menu ends closed or open, with nothing chosen:
    // the icon opens it again at once.
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([this] { return !menuIsOpen() || !application.isRunning(); }, 10000));
    ASSERT_TRUE(application.isRunning()) << "the double click quit\n" << application.log().toStdString();
    clickTrayIcon();
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
    EXPECT_TRUE(waitUntil([this] { return !menuIsOpen(); }, 10000));
    EXPECT_TRUE(application.isRunning()) << application.log().toStdString();
}

// A menu opened by a second start or a shortcut holds the keyboard while
// the program the user works in stays the active window: an abbreviation
// typed into the menu's search is searched for, not expanded there or
// counted as typing in that program.
TEST_F(WindowsEndToEndTest, anAbbreviationTypedIntoTheMenusSearchIsSearchedFor)
{
    storeCollection();
    launchWithTray();
    startTarget();
    const std::vector<std::pair<const char *, std::function<bool()>>> openings{
        {"a second start",
         [] {
             RunningApplication second;
             second.start();
             return second.waitForFinished();
         }},
        {"the folder's shortcut", [] { return pressKeys(QStringLiteral("ctrl+alt+k")); }},
    };
    QString expected;
    for (const auto &[opening, open] : openings) {
        ASSERT_TRUE(open()) << opening;
        waitForTheMenu();
        ASSERT_TRUE(typeKeys(QStringLiteral("zadr ")));
        // The space ended no abbreviation; without it the search finds the address by its abbreviation.
        ASSERT_TRUE(pressKeys(QStringLiteral("BackSpace")));
        ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
        expected += QStringLiteral("Solbakken 1, Oslo");
        EXPECT_TRUE(waitForFirstField(target, expected))
            << "after " << opening << " the target holds: " << target.fields[0].toStdString() << "\n"
            << application.log().toStdString();
        expectUserClipboardBack();
    }
    EXPECT_FALSE(application.hasLine(QStringLiteral("#n0Past"))) << application.log().toStdString();
}

// The folder's shortcut held down while its menu opens: the menu takes the
// keyboard once the keys are let go, so what is typed next is its search
// and not the target's text.
TEST_F(WindowsEndToEndTest, aMenuOpenedWhileItsShortcutIsHeldTakesTheKeyboardOnceTheKeysAreLetGo)
{
    storeCollection();
    launchWithTray();
    startTarget();
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(waitUntil([this] { return menuIsOpen(); }, 10000)) << application.log().toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+k")}));
    waitForTheMenu();
    chooseTheFirstResultFor(QStringLiteral("Solbakken"));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Solbakken 1, Oslo")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
}

} // namespace
