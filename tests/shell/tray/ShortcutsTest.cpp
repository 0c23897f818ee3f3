/*
 * Exercises the tray's global shortcuts: converting Qt key combinations to and from the system's
 * key codes and modifier flags and to their stored form, the rules a recorder applies, per-folder
 * shortcuts registered through CategoryShortcutsManager, the menu's own shortcut bound to a
 * setting by MenuShortcutBinding, and the recorder widgets with their Clear buttons. Every
 * registration goes to a FakeGlobalShortcuts, whose press() runs the handler registered for a
 * combination and whose heldByOthers list makes the matching registrations fail. The fixture's
 * hooks let each test choose which folders exist, record which folder's menu popped up, and set
 * the menu's own shortcut.
 */
#include "FakeGlobalShortcuts.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "shell/tray/CategoryShortcutsManager.h"
#include "shell/tray/KeyCombinationForms.h"
#include "shell/tray/MenuShortcutBinding.h"
#include "shell/tray/ShortcutRecorder.h"
#include "store/SettingsController.h"
#include "support/DarkPalette.h"
#include "support/SystemIconTheme.h"
#include "support/TestEnvironment.h"
#include "widgets/ReadableIcon.h"

#include <QKeySequenceEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Key codes in the system numbering; the conversion cases below show that Qt::Key_K and Qt::Key_F5
// map to them.
constexpr quint16 keyK = 40;
constexpr quint16 keyF5 = 96;

TEST(KeyCombinationForms, QtKeysBecomeTheSystemsNumberingAndBack)
{
    struct Case {
        QKeyCombination qt;
        KeyShortcut expected;
    };
    // Each case is checked in both directions, so the mapping must round-trip: Qt's Control
    // becomes the command flag, Alt the option flag, Meta the control flag, and a key with no
    // modifier keeps a zero flag set.
    const QList<Case> cases{
        {Qt::ControlModifier | Qt::Key_K, {keyK, ModifierFlag::command}},
        {Qt::AltModifier | Qt::ShiftModifier | Qt::Key_K, {keyK, ModifierFlag::option | ModifierFlag::shift}},
        {Qt::MetaModifier | Qt::Key_Return, {VirtualKey::returnKey, ModifierFlag::control}},
        {QKeyCombination(Qt::Key_F5), {keyF5, 0}},
        {Qt::ControlModifier | Qt::Key_Space, {VirtualKey::space, ModifierFlag::command}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(keyCombinationFromQt(c.qt), c.expected) << QKeySequence(c.qt).toString().toStdString();
        EXPECT_EQ(qtKeyCombination(c.expected), c.qt);
    }
    // A modifier key pressed on its own is not a combination and yields no shortcut.
    EXPECT_EQ(keyCombinationFromQt(Qt::ControlModifier | Qt::Key_Control), std::nullopt);
}

TEST(KeyCombinationForms, RecorderRules)
{
    struct Case {
        KeyShortcut combination;
        bool accepted;
    };
    // A letter that is bare or has Shift alone is refused, while option, command or control makes
    // it acceptable; F5 is accepted both bare and with Shift.
    const QList<Case> cases{
        {{keyK, ModifierFlag::option}, true},
        {{keyK, ModifierFlag::command}, true},
        {{keyK, ModifierFlag::control}, true},
        {{keyF5, 0}, true},
        {{keyF5, ModifierFlag::shift}, true},
        {{keyK, ModifierFlag::shift}, false},
        {{keyK, 0}, false},
    };
    // shortcutRefusal returns an explanation only for a refused combination, so an empty optional
    // means accepted.
    for (const Case &c : cases)
        EXPECT_EQ(!shortcutRefusal(c.combination).has_value(), c.accepted)
            << c.combination.keyCode << " " << c.combination.modifierFlags;
}

TEST(KeyCombinationForms, StoredFormKeepsKeyCodeAndFlags)
{
    const KeyShortcut combination{keyK, ModifierFlag::command | ModifierFlag::option};
    const QVariant stored = storedShortcutValue(combination);
    EXPECT_EQ(stored.toMap().value("KeyCode").toInt(), keyK);
    EXPECT_EQ(shortcutFromStoredValue(stored), combination);
    // A negative key code, an empty variant and a value that is not a map all read back as no
    // shortcut.
    EXPECT_EQ(shortcutFromStoredValue(QVariantMap{{"KeyCode", -1}, {"ModifierFlags", 0}}), std::nullopt);
    EXPECT_EQ(shortcutFromStoredValue(QVariant()), std::nullopt);
    EXPECT_EQ(shortcutFromStoredValue(QString("garbage")), std::nullopt);
}

class ShortcutsTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Built after IsolatedTest's setup, with hooks that read the fixture's fields at each
        // call, so a test can change folders or menuShortcut later and the manager sees the
        // change.
        manager
            = std::make_unique<CategoryShortcutsManager>(&shortcuts,
                                                         CategoryShortcutsManager::Hooks{
                                                             [this](const QString &id) { return folders.contains(id); },
                                                             [this](const QString &id) { poppedUp.append(id); },
                                                             [this] { return menuShortcut; },
                                                         });
    }
    // Declared before manager, so it is destroyed after the manager that holds its address.
    FakeGlobalShortcuts shortcuts;
    std::unique_ptr<CategoryShortcutsManager> manager;
    // The folders the existence hook reports; removing one stands for a folder gone from the store
    // without the manager being told.
    QSet<QString> folders{"work", "home"};
    QStringList poppedUp;
    std::optional<KeyShortcut> menuShortcut;
};

TEST_F(ShortcutsTest, FolderShortcutPopsTheMenuUpForThatFolder)
{
    using Result = CategoryShortcutsManager::Result;
    EXPECT_EQ(manager->registerShortcut("work", keyK, ModifierFlag::command), Result::registered);
    // Without a modifier set the shortcut is incomplete and nothing is registered, so the press
    // below pops up the work folder alone.
    EXPECT_EQ(manager->registerShortcut("home", keyK, std::nullopt), Result::incomplete);
    shortcuts.press({keyK, ModifierFlag::command});
    EXPECT_EQ(poppedUp, QStringList{"work"});
}

TEST_F(ShortcutsTest, ACombinationServesOneFolderOrTheMenuNeverTwo)
{
    using Result = CategoryShortcutsManager::Result;
    // Counts refusals: a combination held by another folder, by the menu, and by the system each
    // emit registrationFailed once, which gives the three below.
    QSignalSpy failures(manager.get(), &CategoryShortcutsManager::registrationFailed);
    ASSERT_EQ(manager->registerShortcut("work", keyK, ModifierFlag::command), Result::registered);
    // A second folder cannot take a combination already registered; the press shows the first
    // folder keeps it.
    EXPECT_EQ(manager->registerShortcut("home", keyK, ModifierFlag::command), Result::usedByFolder);
    shortcuts.press({keyK, ModifierFlag::command});
    EXPECT_EQ(poppedUp, QStringList{"work"}) << "the first folder keeps its shortcut";

    // The menu hook now reports F5, so a folder asking for it is refused as the menu's
    // combination.
    menuShortcut = KeyShortcut{keyF5, 0};
    EXPECT_EQ(manager->registerShortcut("home", keyF5, 0), Result::usedBySnippetMenu);

    // Marks the combination as held elsewhere, so the fake's registration fails and the manager
    // reports it as refused by the system.
    shortcuts.heldByOthers.append({keyK, ModifierFlag::option});
    EXPECT_EQ(manager->registerShortcut("home", keyK, ModifierFlag::option), Result::refusedBySystem);
    EXPECT_EQ(failures.size(), 3);

    // Changing a folder's shortcut frees its old combination.
    EXPECT_EQ(manager->registerShortcut("work", keyK, ModifierFlag::control), Result::registered);
    EXPECT_FALSE(shortcuts.isRegistered({keyK, ModifierFlag::command}));
    // Home can now take the combination work gave up.
    EXPECT_EQ(manager->registerShortcut("home", keyK, ModifierFlag::command), Result::registered);
}

TEST_F(ShortcutsTest, DeletedFolderShortcutDoesNothing)
{
    manager->registerShortcut("work", keyK, ModifierFlag::command);
    manager->registerShortcut("home", keyK, ModifierFlag::option);
    // Deleting a folder through the manager unregisters its combination at once.
    manager->categoryDeleted("work");
    EXPECT_FALSE(shortcuts.isRegistered({keyK, ModifierFlag::command}));

    // Gone from the store without notice: the press is ignored and the grab dropped.
    folders.remove("home");
    // The existence hook now denies home, so the press pops up nothing and the manager drops
    // home's registration.
    shortcuts.press({keyK, ModifierFlag::option});
    EXPECT_TRUE(poppedUp.isEmpty());
    EXPECT_FALSE(shortcuts.isRegistered({keyK, ModifierFlag::option}));
}

TEST_F(ShortcutsTest, MenuShortcutFollowsTheSettingAndLeavesFolderShortcutsAlone)
{
    int popUps = 0;
    // The binding reads the menu shortcut from the standard defaults and follows every change to
    // that setting; the callback counts pop-ups.
    MenuShortcutBinding binding(&shortcuts, [&] { ++popUps; });
    EXPECT_EQ(binding.shortcut(), std::nullopt);

    UserDefaults &defaults = SettingsController::standardDefaults();
    // Writing the setting alone registers F5, as the following press shows.
    defaults.setValue(MenuShortcutBinding::settingsKey, storedShortcutValue(KeyShortcut{keyF5, 0}));
    EXPECT_EQ(binding.shortcut(), (KeyShortcut{keyF5, 0}));
    shortcuts.press({keyF5, 0});
    EXPECT_EQ(popUps, 1);

    manager->registerShortcut("work", keyK, ModifierFlag::command);
    QSignalSpy failures(&binding, &MenuShortcutBinding::registrationFailed);
    // Asking for the work folder's combination fails and is reported once; the binding gives up F5
    // instead of keeping it, and the folder's shortcut stays in force.
    defaults.setValue(MenuShortcutBinding::settingsKey, storedShortcutValue(KeyShortcut{keyK, ModifierFlag::command}));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(shortcuts.isRegistered({keyF5, 0}));
    shortcuts.press({keyK, ModifierFlag::command});
    EXPECT_EQ(poppedUp, QStringList{"work"});
    EXPECT_EQ(popUps, 1);

    // Removing the setting leaves the binding without a shortcut.
    defaults.remove(MenuShortcutBinding::settingsKey);
    EXPECT_EQ(binding.shortcut(), std::nullopt);
}

TEST_F(ShortcutsTest, RecorderStoresAcceptedShortcutsAndExplainsRefusals)
{
    AppShortcutView recorder(MenuShortcutBinding::settingsKey);
    EXPECT_EQ(recorder.shortcut(), std::nullopt);
    EXPECT_TRUE(recorder.editor()->keySequence().isEmpty());

    // Setting the editor's key sequence stands for the user recording a combination; an accepted
    // one is in the standard defaults when the call returns.
    const auto record
        = [&](QKeyCombination combination) { recorder.editor()->setKeySequence(QKeySequence(combination)); };
    record(Qt::AltModifier | Qt::Key_K);
    const QVariant stored = SettingsController::standardDefaults().value(MenuShortcutBinding::settingsKey);
    EXPECT_EQ(shortcutFromStoredValue(stored), (KeyShortcut{keyK, ModifierFlag::option}));

    // Shift with a letter breaks the recorder rules: a message is shown and the stored value stays
    // as it was.
    record(Qt::ShiftModifier | Qt::Key_K);
    EXPECT_FALSE(recorder.message().isEmpty());
    EXPECT_EQ(recorder.shortcut(), (KeyShortcut{keyK, ModifierFlag::option})) << "a refused shortcut is not kept";

    // A taken check that refuses every combination: its text becomes the message and Ctrl+K is not
    // stored even though it passes the rules.
    recorder.setTakenCheck([](const KeyShortcut &) { return std::optional<QString>("taken"); });
    record(Qt::ControlModifier | Qt::Key_K);
    EXPECT_EQ(recorder.message(), "taken");
    EXPECT_EQ(recorder.shortcut(), (KeyShortcut{keyK, ModifierFlag::option}));
}

TEST_F(ShortcutsTest, CallersRecorderWritesAChangedValueBackATenthOfASecondLater)
{
    // ShortcutView shows a value set by its caller and reports the user's edits through
    // valueChanged after a tenth of a second.
    ShortcutView view;
    QList<std::optional<KeyShortcut>> written;
    QObject::connect(&view, &ShortcutView::valueChanged,
                     [&](const std::optional<KeyShortcut> &value) { written.append(value); });

    // A value set by the caller is shown in the editor but not reported back through valueChanged.
    view.setValue(KeyShortcut{keyK, ModifierFlag::option});
    EXPECT_EQ(view.editor()->keySequence(), QKeySequence(Qt::AltModifier | Qt::Key_K));
    // Nothing announces that no write comes. A write would come from a timer of
    // the same tenth of a second started by setValue; timers of one length fire
    // in the order they were started, so once this later one has fired, the
    // write would have come.
    bool writeTimeHasPassed = false;
    QTimer::singleShot(100, [&] { writeTimeHasPassed = true; });
    ASSERT_TRUE(waitUntil([&] { return writeTimeHasPassed; }));
    EXPECT_TRUE(written.isEmpty()) << "the caller's own value is not written back";

    // The edit is not reported during the call; waitUntil turns the event loop until the delayed
    // report arrives.
    view.editor()->setKeySequence(QKeySequence(Qt::ControlModifier | Qt::Key_K));
    EXPECT_TRUE(written.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return written.size() == 1; }, 1000));
    EXPECT_EQ(written.at(0), (KeyShortcut{keyK, ModifierFlag::command}));

    // A menu item's combination is fine for the recorder of a key-press macro.
    QMainWindow window;
    // A main-window menu item takes the same combination as the next recording; this plain
    // ShortcutView still accepts and reports it.
    window.menuBar()->addMenu("&Edit")->addAction("Cut")->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_K));
    view.editor()->setKeySequence(QKeySequence(Qt::AltModifier | Qt::Key_K));
    ASSERT_TRUE(waitUntil([&] { return written.size() == 2; }, 1000));
    EXPECT_EQ(written.at(1), (KeyShortcut{keyK, ModifierFlag::option}));
}

// The recorder's Clear shows its symbol, readable in both palettes, under an
// icon theme that draws it only in its symbolic form: a blank button looked
// disabled while it worked.
TEST_F(ShortcutsTest, TheRecordersClearButtonShowsAReadableSymbol)
{
    // Skipped on hosts without a system icon theme to load.
    if (!SystemIconTheme::installed())
        GTEST_SKIP() << "no system icon theme";
    SystemIconTheme theme;
    AppShortcutView recorder(MenuShortcutBinding::settingsKey);
    const QList<QToolButton *> buttons = recorder.findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 1);
    QToolButton *clear = buttons.first();
    EXPECT_TRUE(clear->isEnabled());
    ASSERT_FALSE(clear->icon().isNull());
    // The icon is drawn at 16 by 16 under each palette and must reach a contrast of at least 2.5
    // against that palette's button colour.
    inLightAndDarkPalettes([clear](const QString &appearance, const QPalette &palette) {
        const QImage drawn = clear->icon().pixmap(16, 16).toImage();
        EXPECT_GE(ReadableIcon::contrastWith(drawn, palette.color(QPalette::Button)), 2.5) << appearance.toStdString();
    });
}

// On a dark button a grey symbol read as disabled: the key recorder's Clear
// is drawn in the text colour, readable as text is, with and without a
// combination recorded.
TEST_F(ShortcutsTest, TheClearSymbolReadsAsTextOnADarkButton)
{
    // The assertion below expects exactly one tool button, taken as the Clear button.
    ShortcutView recorder;
    const QList<QToolButton *> buttons = recorder.findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 1);
    QToolButton *clear = buttons.first();
    inLightAndDarkPalettes([&](const QString &appearance, const QPalette &palette) {
        for (const std::optional<KeyShortcut> &shown :
             {std::optional<KeyShortcut>(), std::optional<KeyShortcut>(KeyShortcut{keyK, ModifierFlag::command})}) {
            recorder.setValue(shown);
            // Draws the icon in the mode the button is shown in, since Clear may be disabled while
            // no combination is recorded.
            const QIcon::Mode mode = clear->isEnabled() ? QIcon::Normal : QIcon::Disabled;
            const QImage drawn = clear->icon().pixmap(16, 16, mode).toImage();
            // The dark palette demands a contrast of at least 4.5, the light one at least 3.0.
            const double least = appearance == QLatin1String("dark") ? 4.5 : 3.0;
            EXPECT_GE(ReadableIcon::contrastWith(drawn, palette.color(QPalette::Button)), least)
                << appearance.toStdString() << (shown ? " with" : " without") << " a combination";
        }
    });
}

TEST_F(ShortcutsTest, MenuShortcutRecorderRefusesTheMainMenusAndTheFoldersCombinations)
{
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu("&File");
    QMenu *recent = file->addMenu("Open &Recent");
    recent->addAction("Clear &List")->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_K));
    // Installs the fixture's fake as the global shortcuts service; the empty deleter leaves the
    // fixture member to be destroyed by the fixture, not by the registry.
    ServiceRegistry::install<GlobalShortcuts>(std::shared_ptr<GlobalShortcuts>(&shortcuts, [](GlobalShortcuts *) {}));
    manager->registerShortcut("work", keyK, ModifierFlag::option);

    AppShortcutView recorder(MenuShortcutBinding::settingsKey);
    // Ctrl+Shift+K belongs to an entry in a submenu of the menu bar; the refusal names that entry
    // by its text without the ampersands.
    recorder.editor()->setKeySequence(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_K));
    EXPECT_TRUE(recorder.message().contains("Clear List")) << recorder.message().toStdString();
    EXPECT_EQ(recorder.shortcut(), std::nullopt);

    // Alt+K is the work folder's combination, registered above with the option flag, so the
    // refusal mentions a folder.
    recorder.editor()->setKeySequence(QKeySequence(Qt::AltModifier | Qt::Key_K));
    EXPECT_TRUE(recorder.message().contains("folder")) << recorder.message().toStdString();
    EXPECT_EQ(recorder.shortcut(), std::nullopt);

    recorder.editor()->setKeySequence(QKeySequence(Qt::ControlModifier | Qt::Key_K));
    EXPECT_EQ(recorder.shortcut(), (KeyShortcut{keyK, ModifierFlag::command}));
    // Its own registration does not count against it.
    SettingsController::standardDefaults().setValue(MenuShortcutBinding::settingsKey,
                                                    storedShortcutValue(KeyShortcut{keyK, ModifierFlag::command}));
    // The fake now holds Ctrl+K as the binding's own registration; since the setting already names
    // it, recording it again raises no message.
    shortcuts.registerShortcut({keyK, ModifierFlag::command}, [] {});
    recorder.editor()->setKeySequence(QKeySequence(Qt::ControlModifier | Qt::Key_K));
    EXPECT_TRUE(recorder.message().isEmpty()) << recorder.message().toStdString();
}

} // namespace
