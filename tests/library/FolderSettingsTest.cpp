/*
 * Tests the folder settings sheet, FolderSettingsView, on folders of the connected test
 * collection. Edits to the title, expansion scope and shortcut are held in the view; done() writes
 * them to the Category and cancel() drops them, and both emit dismissRequested. Changes to the
 * application list are written to the folder at once, and cancel() does not undo them. Shortcut
 * registration goes through a RecordingRegistrar installed in the service registry, so each test
 * can read which folder uuids were registered or unregistered. The last two tests open a
 * SnippetEditorMainView and rely on it presenting the sheet when SheetsModel holds a folder.
 */
#include "LibraryTestSupport.h"
#include "library/ContentUnavailableView.h"
#include "library/FolderSettingsView.h"
#include "library/SnippetActions.h"
#include "library/SnippetEditorMainView.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "shell/LabeledTextField.h"
#include "shell/tray/KeyCombinationForms.h"
#include "shell/tray/ShortcutRecorder.h"
#include "store/ListedApp.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

// Records what the status menu's registrar is asked.
class RecordingRegistrar final : public CategoryShortcutRegistrar
{
public:
    // Appends the folder's uuid on every call, so a repeated registration shows up twice; the
    // delete test compares a whole list and so checks that exactly one call was made.
    void registerShortcut(Category *folder) override { registered << folder->uuid(); }
    void unregisterShortcut(Category *folder) override { unregistered << folder->uuid(); }

    // Uuids in call order. The delete test clears unregistered before it checks an exact list.
    QStringList registered;
    QStringList unregistered;
};

class FolderSettingsTest : public ConnectedLibraryTest
{
protected:
    void SetUp() override
    {
        ConnectedLibraryTest::SetUp();
        // Installed after the base SetUp so that views and the navigation model built later reach
        // this registrar through the service registry. The fixture keeps the shared pointer so
        // tests can read its lists.
        registrar = std::make_shared<RecordingRegistrar>();
        ServiceRegistry::install<CategoryShortcutRegistrar>(registrar);
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        // Creates the writable applications directory if the test environment has none, because
        // the desktop entries must exist before any view resolves application names.
        QDir().mkpath(applications);
        // Two entries whose orders differ: by identifier "alpha-term" comes before
        // "org.example.Writer", but by name "Writer" comes before "Zeta Terminal". This lets the
        // list test tell ordering by identifier from ordering by name.
        for (const auto &[id, name] :
             {std::pair{"org.example.Writer", "Writer"}, std::pair{"alpha-term", "Zeta Terminal"}}) {
            QFile entry(applications + QStringLiteral("/%1.desktop").arg(QLatin1String(id)));
            // A failed open is reported but does not stop SetUp. The write that follows then fails
            // and the entry is missing.
            EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
            // A minimal desktop entry. Its Name value is the text that the application list later
            // shows for the identifier.
            entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nIcon=text-editor\nExec=true\n")
                            .arg(QLatin1String(name))
                            .toUtf8());
        }
    }

    // The path SetUp wrote for an identifier. For an identifier SetUp never wrote, such as
    // "not-installed", it names a file that does not exist.
    QString entry(const QString &id) const
    {
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QLatin1Char('/') + id
            + QStringLiteral(".desktop");
    }

    // Selects the picker item by its data, the enum cast to int, not by row, so the test does not
    // depend on the picker's item order. If the value is absent, findData returns -1 and
    // setCurrentIndex(-1) clears the selection.
    static void pick(FolderSettingsView &view, ExpansionBehavior scope)
    {
        view.scopePicker()->setCurrentIndex(view.scopePicker()->findData(int(scope)));
    }

    // Row texts of the application list from top to bottom. These are the shown names, not the
    // identifiers.
    static QStringList listed(FolderSettingsView &view)
    {
        QStringList names;
        for (int row = 0; row < view.applicationList()->count(); ++row)
            names << view.applicationList()->item(row)->text();
        return names;
    }

    std::shared_ptr<RecordingRegistrar> registrar;
};

TEST_F(FolderSettingsTest, TitleScopeAndShortcutAreStagedUntilDone)
{
    // Cmd+Option+A in the store's terms. The same value is handed to the shortcut view and
    // expected back on the folder after Done.
    const FolderShortcut shortcut{VirtualKey::ansiA, ModifierFlag::command | ModifierFlag::option};
    // The cancel case comes first. It must see the folder's stored values ("Work",
    // AllApplications, no shortcut); the done pass that follows changes them.
    const struct {
        bool done;
    } cases[] = {{false}, {true}};
    for (const auto &each : cases) {
        FolderSettingsView view(work);
        // An existing folder has a dates section and a delete button; the new-folder test expects
        // neither for a folder that is not yet saved.
        EXPECT_EQ(view.navigationTitle(), "Folder settings");
        EXPECT_NE(view.datesSection(), nullptr);
        EXPECT_NE(view.deleteButton(), nullptr);
        view.titleField()->setText(QStringLiteral("Office"));
        pick(view, ExpansionBehavior::Disabled);
        // KeyShortcut takes a 16-bit key code, hence the narrowing cast from the folder shortcut's
        // key code.
        view.shortcutView()->setShortcut(KeyShortcut{quint16(shortcut.keyCode), shortcut.modifierFlags});
        bool dismissed = false;
        QObject::connect(&view, &FolderSettingsView::dismissRequested, [&] { dismissed = true; });
        // Typing in the title field has not touched the folder yet; the title reaches the folder
        // only on done().
        EXPECT_EQ(work->title(), "Work");
        each.done ? view.done() : view.cancel();
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(work->title(), each.done ? "Office" : "Work");
        // AllApplications is the scope the collection's folder starts with, and cancel keeps it.
        EXPECT_EQ(work->expansionBehavior(),
                  each.done ? ExpansionBehavior::Disabled : ExpansionBehavior::AllApplications);
        EXPECT_EQ(work->shortcutValue(), each.done ? std::optional(shortcut) : std::nullopt);
        // Only Done registers. Because the cancel pass runs first, contains() is false after it
        // and true after the done pass.
        EXPECT_EQ(registrar->registered.contains(work->uuid()), each.done);
        // Neither path leaves pending changes in the context, so the values that Done wrote are
        // already saved.
        EXPECT_FALSE(controller().context()->hasChanges());
    }

    // Cleared and Done: the shortcut goes, and so does its registration.
    FolderSettingsView view(work);
    // An empty optional clears the shortcut that the done pass set above. Done then removes it
    // from the folder and unregisters it.
    view.shortcutView()->setShortcut(std::nullopt);
    view.done();
    EXPECT_EQ(work->shortcutValue(), std::nullopt);
    EXPECT_TRUE(registrar->unregistered.contains(work->uuid()));
}

// A combination another menu answers to would never open the folder.
TEST_F(FolderSettingsTest, ACombinationAnotherMenuUsesIsRefusedWithAMessage)
{
    QMainWindow window;
    // A menu item with Ctrl+N gives the view another menu's combination to collide with.
    window.menuBar()
        ->addMenu(QStringLiteral("&File"))
        ->addAction(QStringLiteral("New Snippet"))
        ->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_N));
    // Stores Cmd+Option+A as the snippet menu's own shortcut in the standard defaults. Ctrl+Alt+A
    // in the cases below maps to exactly this value, which is why its message names the snippet
    // menu.
    SettingsController::standardDefaults().setValue(
        QStringLiteral("SnippetMenuViewShortcut"),
        storedShortcutValue(KeyShortcut{VirtualKey::ansiA, ModifierFlag::command | ModifierFlag::option}));
    FolderSettingsView view(work);
    const struct {
        QKeySequence keys;
        const char *message;
    } cases[] = {
        {QKeySequence(Qt::ControlModifier | Qt::Key_N), "the menu item “New Snippet”"},
        {QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_A), "the snippet menu"},
    };
    // Each refused combination must leave a message that names its owner and no recorded shortcut.
    for (const auto &each : cases) {
        view.shortcutView()->editor()->setKeySequence(each.keys);
        EXPECT_TRUE(view.shortcutView()->message().contains(QString::fromUtf8(each.message)))
            << view.shortcutView()->message().toStdString();
        EXPECT_EQ(view.shortcutView()->shortcut(), std::nullopt);
    }
    // A combination no menu uses is kept. Qt's Control maps to command and Alt maps to option, so
    // Ctrl+Alt+V comes back as ansiV with command|option.
    view.shortcutView()->editor()->setKeySequence(QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_V));
    EXPECT_EQ(view.shortcutView()->shortcut(),
              (KeyShortcut{VirtualKey::ansiV, ModifierFlag::command | ModifierFlag::option}));
}

// The first combination typed ends the recording: the field shows it alone,
// not as the start of a longer sequence ("Ctrl+Alt+V, ..."), and records it.
TEST_F(FolderSettingsTest, ARecordedShortcutShowsAsOneCombination)
{
    FolderSettingsView view(work);
    // Shown so that the editor can take focus and receive the synthesized key events.
    view.show();
    QKeySequenceEdit *keys = view.shortcutView()->editor();
    // The key sequence edit's inner line edit holds the text the user sees.
    auto *field = keys->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    keys->setFocus();
    // Control is pressed first, then V with Control and Alt held, as a keyboard sends them.
    QTest::keyPress(keys, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(keys, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    // NativeText is the platform's rendering of the combination, the form the field shows.
    const QString shown = QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_V).toString(QKeySequence::NativeText);
    // The keys are still held: nothing but the combination is waited for.
    EXPECT_TRUE(waitUntil([&] { return field->text() == shown; })) << field->text().toStdString();
    EXPECT_EQ(view.shortcutView()->shortcut(),
              (KeyShortcut{VirtualKey::ansiV, ModifierFlag::command | ModifierFlag::option}));
    QTest::keyRelease(keys, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(keys, Qt::Key_Control, Qt::NoModifier);
    // Releasing the keys leaves the shown text unchanged.
    EXPECT_EQ(field->text(), shown);
    // The next combination replaces it.
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] {
        return view.shortcutView()->shortcut()
            == KeyShortcut{VirtualKey::ansiA, ModifierFlag::command | ModifierFlag::shift};
    }));
    // No comma means the second combination replaced the first instead of being added as the next
    // key of a sequence.
    EXPECT_FALSE(field->text().contains(QLatin1Char(','))) << field->text().toStdString();
}

TEST_F(FolderSettingsTest, AnEmptiedTitleIsStoredEmpty)
{
    FolderSettingsView view(work);
    view.titleField()->setText(QString());
    view.done();
    // storedTitle keeps the empty string and does not fall back to a default.
    EXPECT_EQ(work->storedTitle(), QString());
    FolderSettingsView again(work);
    // On a new view, "Untitled" appears only as placeholder text, not as the title.
    EXPECT_EQ(again.titleField()->placeholderText(), "Untitled");
}

TEST_F(FolderSettingsTest, TheApplicationListFollowsThePickedScope)
{
    // alpha-term is allowed while the stored scope is still AllApplications, so the list stays
    // hidden until the matching scope is picked.
    work->setAllowedApps({ListedApp::fetchOrCreate(QStringLiteral("alpha-term"), true, controller().context())});
    FolderSettingsView view(work);
    view.show();
    EXPECT_FALSE(view.applicationList()->isVisible());
    pick(view, ExpansionBehavior::OnlyTheseApplications);
    EXPECT_TRUE(view.applicationList()->isVisible());
    // The "only these" scope shows the allowed list, named from the desktop entry.
    EXPECT_EQ(listed(view), QStringList{"Zeta Terminal"});
    // The exception scope has its own list, the blocked apps, which is still empty here.
    pick(view, ExpansionBehavior::AllApplicationsWithExeption);
    EXPECT_TRUE(listed(view).isEmpty());

    // Added to the picked scope's list at once, once each, ordered by identifier.
    view.setApplicationChooser([this](QWidget *) {
        return QStringList{entry("org.example.Writer"), entry("alpha-term")};
    });
    view.addApplicationButton()->click();
    // A second add brings Writer again and a path with no entry behind it. The expected result is
    // two rows, so the duplicate and the missing entry add nothing. The rows are ordered by
    // identifier: alpha-term, then org.example.Writer.
    view.addApplications({entry("org.example.Writer"), entry("not-installed")});
    EXPECT_EQ(listed(view), (QStringList{"Zeta Terminal", "Writer"}));
    // Written to the folder's blocked apps at once, before Done.
    EXPECT_EQ(work->blockedApps().size(), 2);

    // Removed at once; Cancel leaves it removed.
    EXPECT_FALSE(view.removeApplicationButton()->isEnabled());
    view.applicationList()->setCurrentRow(1);
    EXPECT_TRUE(view.removeApplicationButton()->isEnabled());
    view.removeApplicationButton()->click();
    view.cancel();
    // Removal is not held back: after cancel the blocked list has one entry.
    EXPECT_EQ(work->blockedApps().size(), 1);
    // The picked scope is held back, so cancel keeps the stored AllApplications.
    EXPECT_EQ(work->expansionBehavior(), ExpansionBehavior::AllApplications);
}

TEST_F(FolderSettingsTest, AFolderWithAStoredScopeOpensOnItsList)
{
    work->setExpansionBehavior(ExpansionBehavior::AllApplicationsWithExeption);
    work->setBlockedApps({ListedApp::fetchOrCreate(QStringLiteral("org.example.Writer"), true, controller().context())});
    FolderSettingsView view(work);
    view.show();
    // A folder saved with the exception scope opens with the list already visible and its blocked
    // app named.
    EXPECT_TRUE(view.applicationList()->isVisible());
    EXPECT_EQ(listed(view), QStringList{"Writer"});
}

TEST_F(FolderSettingsTest, DeleteAsksForAFolderWithSnippetsAndUnregistersItsShortcut)
{
    work->setShortcutValue(FolderShortcut{VirtualKey::ansiC, ModifierFlag::command});
    FolderSettingsView view(work);
    // The folder still holds snippets, so deleteFolder only marks it as being deleted and raises
    // the alert; nothing is gone yet.
    view.deleteFolder();
    EXPECT_EQ(NavigationModel::shared().categoryBeingDeleted(), work);
    EXPECT_TRUE(NavigationModel::shared().showCategoryDeletionAlert());
    // Read before deletion, because the folder object is not fetchable afterwards.
    const QString uuid = work->uuid();
    // Confirms the deletion as the alert would, then closes the alert.
    NavigationModel::shared().deleteCategoryBeingDeleted();
    NavigationModel::shared().setShowCategoryDeletionAlert(false);
    EXPECT_EQ(controller().fetchCategoryByUUID(uuid), nullptr);
    // The folder's snippets go to the trash, not away.
    EXPECT_TRUE(greeting->isInTrash());
    EXPECT_TRUE(registrar->unregistered.contains(uuid));

    // An empty folder goes at once, its shortcut with it.
    Category *empty = makeFolder(QStringLiteral("Empty"), 5);
    empty->setShortcutValue(FolderShortcut{VirtualKey::ansiV, ModifierFlag::command});
    // Saved so that the empty folder is a stored folder, like work.
    controller().save();
    const QString emptyID = empty->uuid();
    // Cleared so the exact-list check below sees only the empty folder's unregistration.
    registrar->unregistered.clear();
    // Marking a folder without snippets as being deleted removes it at once, with no alert, and
    // unregisters its shortcut exactly once.
    NavigationModel::shared().setCategoryBeingDeleted(empty);
    EXPECT_FALSE(NavigationModel::shared().showCategoryDeletionAlert());
    EXPECT_EQ(controller().fetchCategoryByUUID(emptyID), nullptr);
    EXPECT_EQ(registrar->unregistered, QStringList{emptyID});
}

TEST_F(FolderSettingsTest, ANewFolderHasNoDatesNoDeleteAndCancelDiscardsIt)
{
    // The folder is made from a selection of greeting (in Work) and cafe (in Personal).
    Category *folder = SnippetActions::newFolderFromSelection({greeting, cafe});
    const QString uuid = folder->uuid();
    FolderSettingsView view(folder);
    EXPECT_EQ(view.navigationTitle(), "New folder");
    EXPECT_EQ(view.datesSection(), nullptr);
    EXPECT_EQ(view.deleteButton(), nullptr);
    // A new folder's title field starts filled with "Untitled", not empty.
    EXPECT_EQ(view.titleField()->text(), "Untitled");
    view.cancel();
    // Cancel on a new folder discards the folder itself. It raises no deletion alert, and neither
    // snippet ends up moved or trashed.
    EXPECT_EQ(controller().fetchCategoryByUUID(uuid), nullptr);
    EXPECT_FALSE(NavigationModel::shared().showCategoryDeletionAlert());
    EXPECT_EQ(greeting->category(), work);
    EXPECT_EQ(cafe->category(), personal);
    EXPECT_FALSE(greeting->isInTrash());
}

// The main window presents the sheet while the sheets model holds a folder.
TEST_F(FolderSettingsTest, TheMainWindowPresentsTheSheetAndClosesItOnDone)
{
    SnippetEditorMainView window;
    window.show();
    // Setting a folder as the one being edited on the shared sheets model is what makes the window
    // present the sheet.
    SheetsModel::shared().setCategoryBeingEdited(personal);
    auto *view = window.findChild<FolderSettingsView *>();
    ASSERT_NE(view, nullptr);
    auto *sheet = qobject_cast<QDialog *>(view->window());
    // On failure, prints the class of whatever window holds the view.
    ASSERT_NE(sheet, nullptr) << view->window()->metaObject()->className();
    EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    view->titleField()->setText(QStringLiteral("Home"));
    view->doneButton()->click();
    // The Done button clears the folder being edited and stores the typed title.
    EXPECT_TRUE(waitUntil([&] { return SheetsModel::shared().categoryBeingEdited() == nullptr; }));
    EXPECT_EQ(personal->title(), "Home");

    // Escape on a new folder's sheet is its Cancel.
    Category *folder = SnippetActions::newFolderFromSelection({code});
    const QString uuid = folder->uuid();
    auto *newView = window.findChild<FolderSettingsView *>();
    ASSERT_TRUE(waitUntil([&] {
        newView = nullptr;
        for (auto *candidate : window.findChildren<FolderSettingsView *>()) {
            if (candidate->folder() == folder)
                newView = candidate;
        }
        return newView != nullptr;
    }));
    // reject() is what Escape triggers on a QDialog, and here it must act as Cancel for the new
    // folder.
    qobject_cast<QDialog *>(newView->window())->reject();
    EXPECT_EQ(controller().fetchCategoryByUUID(uuid), nullptr);
    // code had no folder before, so after Cancel it has none.
    EXPECT_EQ(code->category(), nullptr);

    // Deleting the selected folder leaves the window on All Snippets.
    NavigationModel::shared().setCategorySelection(CategorySelection::ofFolder(personal));
    ASSERT_NE(window.snippetList(), nullptr);
    NavigationModel::shared().setCategoryBeingDeleted(personal);
    NavigationModel::shared().deleteCategoryBeingDeleted();
    EXPECT_TRUE(waitUntil([] {
        return NavigationModel::shared().categorySelection() == CategorySelection::ofType(CategoryType::AllSnippets);
    }));
    EXPECT_TRUE(waitUntil([&] { return window.snippetList() && window.snippetList()->model()->folder() == nullptr; }));
}

// Return in a new folder's sheet is its Done, and the folder's empty list takes the name.
TEST_F(FolderSettingsTest, ReturnNamesANewFolderAndItsEmptyListSaysTheName)
{
    SnippetEditorMainView window;
    window.show();
    // A new folder from an empty selection, so its list has nothing to show.
    Category *folder = SnippetActions::newFolderFromSelection({});
    const QString uuid = folder->uuid();
    FolderSettingsView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = window.findChild<FolderSettingsView *>();
        return view && view->window()->isVisible();
    }));
    // The new folder has no snippets, so the list shows its empty state.
    ASSERT_TRUE(waitUntil([&] { return window.snippetList() && window.snippetList()->showsEmptyState(); }));
    // The labeled field's editor is expected to be a QLineEdit; the focus and selection checks
    // need one.
    auto *field = qobject_cast<QLineEdit *>(view->titleField()->editor());
    ASSERT_NE(field, nullptr);
    // The sheet of a new folder opens on its title, selected, so that typing replaces it.
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    // The whole current title is selected, so the typed "Dev" replaces it instead of extending it.
    EXPECT_EQ(field->selectedText(), folder->title());
    QTest::keyClicks(field, QStringLiteral("Dev"));
    // Return in the title field acts as Done: the sheet closes and the folder keeps the typed
    // name.
    QTest::keyClick(field, Qt::Key_Return);

    EXPECT_TRUE(waitUntil([] { return SheetsModel::shared().categoryBeingEdited() == nullptr; }));
    ASSERT_EQ(controller().fetchCategoryByUUID(uuid), folder);
    EXPECT_EQ(folder->title(), "Dev");
    auto *empty = window.snippetList()->findChild<ContentUnavailableView *>(QStringLiteral("snippetListEmptyState"));
    ASSERT_NE(empty, nullptr);
    // The empty state names the folder by its new title.
    EXPECT_EQ(empty->title(), "Dev");
}

} // namespace
