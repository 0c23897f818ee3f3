/*
 * Checks the snippet context menu, the move-to submenu, the toolbar's options menu and the view
 * options menu. It tests which entries they show and in what order, when entries are enabled, and
 * what triggering them changes in the store, the navigation and sheet models, and the settings.
 * entriesOf turns a menu into readable strings for list comparisons, and actionNamed finds an
 * action by its text, including in submenus. The fixture's trigger builds a fresh context menu for
 * a set of snippets and fires one entry, failing if that entry is absent or disabled.
 */
#include "LibraryTestSupport.h"
#include "library/MoreSnippetOptionsMenu.h"
#include "library/SnippetActions.h"
#include "library/SnippetContextMenuContent.h"
#include "library/ViewOptionsMenu.h"
#include "store/SnippetTextAttributes.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>

namespace {

// The visible entries of a menu as the user reads them: sections as
// "[title]", separators as "--", submenus with a trailing " >".
QStringList entriesOf(QMenu &menu)
{
    QStringList entries;
    // Only the menu's own actions are listed. A submenu shows as one entry with a trailing " >",
    // and its items are not descended into. A separator that has a text is a section header.
    for (QAction *action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            entries << (action->text().isEmpty() ? QStringLiteral("--") : QStringLiteral("[%1]").arg(action->text()));
        else
            entries << action->text() + (action->menu() ? QStringLiteral(" >") : QString());
    }
    return entries;
}

QAction *actionNamed(QMenu &menu, const QString &text)
{
    // findChildren searches recursively, so a visible action anywhere under the menu is found in
    // this first pass. Hidden actions are passed over here.
    for (QAction *action : menu.findChildren<QAction *>()) {
        if (action->text() == text && action->isVisible())
            return action;
    }
    for (QMenu *submenu : menu.findChildren<QMenu *>()) {
        // Emitting aboutToShow lets a submenu that adds its actions on that signal build them
        // before the search. This second pass then matches by text alone, whether the action is
        // visible or not.
        Q_EMIT submenu->aboutToShow();
        for (QAction *action : submenu->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    // A missing entry gives nullptr. Callers that use the result directly, such as the trigger
    // calls below, rely on the entry being there.
    return nullptr;
}

class SnippetMenusTest : public ConnectedLibraryTest
{
protected:
    // The stored selection is what the menu content reads, for example to end with Delete
    // permanently when the trash is selected.
    void select(const CategorySelection &selection) { NavigationModel::shared().setCategorySelectionStored(selection); }

    void trigger(const QList<Snippet *> &snippets, const QString &text, bool showDivider = true)
    {
        QMenu menu;
        // With showDivider true the menu takes the context menu's form, with a Settings header.
        // With false it takes the toolbar's form.
        SnippetContextMenuContent::addItems(&menu, snippets, showDivider);
        QAction *action = actionNamed(menu, text);
        // ASSERT in a void helper returns from the helper only. The failure is still recorded and
        // the test counts as failed.
        ASSERT_NE(action, nullptr) << text.toStdString();
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
    }
};

TEST_F(SnippetMenusTest, ContextMenuListsTheItemsWithTheSettingsUnderTheirHeader)
{
    select(CategorySelection::ofFolder(work));
    QMenu context;
    SnippetContextMenuContent::addItems(&context, {greeting}, true);
    EXPECT_EQ(
        entriesOf(context),
        (QStringList{"Share", "New folder from selection", "Move to >", "Duplicate", "[Settings]", "Snippet Type >",
                     "Case Sensitivity >", "More Settings", "--", QStringLiteral("Move to \u201cTrash\u201d")}));
    EXPECT_EQ(actionNamed(context, "Duplicate")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    // The toolbar's options menu: the same items without the header.
    QMenu options;
    SnippetContextMenuContent::addItems(&options, {greeting}, false);
    EXPECT_FALSE(entriesOf(options).contains("[Settings]"));
    // Without the header, both the [Settings] section and the "--" separator before the trash
    // entry go, hence exactly two fewer entries.
    EXPECT_EQ(entriesOf(options).size(), entriesOf(context).size() - 2);
}

TEST_F(SnippetMenusTest, MoreSettingsOpensTheSheetOfOneSnippetOnly)
{
    // More Settings opens one snippet's sheet, so it is expected to be enabled for a single
    // snippet and disabled for two.
    const struct {
        QList<Snippet *> snippets;
        bool enabled;
    } cases[] = {{{greeting}, true}, {{greeting, signature}, false}};
    for (const auto &each : cases) {
        QMenu menu;
        SnippetContextMenuContent::addItems(&menu, each.snippets, true);
        QAction *more = actionNamed(menu, "More Settings");
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->isEnabled(), each.enabled) << each.snippets.size();
    }
    trigger({greeting}, "More Settings");
    EXPECT_EQ(SheetsModel::shared().snippetBeingEdited(), greeting);
}

TEST_F(SnippetMenusTest, InTheTrashTheLastItemDeletesForGoodWithoutAsking)
{
    select(CategorySelection::ofType(CategoryType::Trash));
    QMenu menu;
    SnippetContextMenuContent::addItems(&menu, {draft}, true);
    // In the trash the final entry is Delete permanently instead of the move to the trash.
    EXPECT_EQ(entriesOf(menu).constLast(), "Delete permanently");
    const QString uuid = draft->uuid();
    trigger({draft}, "Delete permanently");
    EXPECT_EQ(controller().fetchSnippetByUUID(uuid), nullptr);
    // No unsaved changes remain, so the deletion was saved by the action itself, and the trash
    // count drops to zero.
    EXPECT_FALSE(controller().context()->hasChanges());
    EXPECT_EQ(NavigationModel::shared().numberOfSnippets(CategoryType::Trash), 0);
}

TEST_F(SnippetMenusTest, MoveToTrashTrashesTheSet)
{
    select(CategorySelection::ofFolder(work));
    trigger({greeting, signature}, QStringLiteral("Move to \u201cTrash\u201d"));
    EXPECT_TRUE(greeting->isInTrash());
    EXPECT_TRUE(signature->isInTrash());
    // address is in the same folder but not in the set, so it must stay out of the trash.
    EXPECT_FALSE(address->isInTrash());
}

TEST_F(SnippetMenusTest, MoveToSubmenuListsEveryFolderAndMoves)
{
    QMenu menu;
    QMenu *move = SnippetContextMenuContent::addMoveToFolderMenu(&menu, {greeting, draft});
    Q_EMIT move->aboutToShow();
    // All Snippets comes first, then a Folder section with each folder. The same submenu object
    // serves both moves below.
    EXPECT_EQ(entriesOf(*move), (QStringList{"All Snippets", "[Folder]", "Work", "Personal"}));

    // A folder, then All Snippets: out of the old folder and out of the trash.
    actionNamed(*move, "Personal")->trigger();
    EXPECT_EQ(greeting->category(), personal);
    EXPECT_EQ(draft->category(), personal);
    // draft starts in the trash, and moving it into a folder also takes it out of the trash.
    EXPECT_FALSE(draft->isInTrash());
    actionNamed(*move, "All Snippets")->trigger();
    // All Snippets clears the category to nullptr instead of naming a folder.
    EXPECT_EQ(greeting->category(), nullptr);
    EXPECT_EQ(draft->category(), nullptr);
}

TEST_F(SnippetMenusTest, DuplicateSelectsTheCopies)
{
    const int before = int(controller().allSnippets().size());
    trigger({greeting, cafe}, "Duplicate");
    EXPECT_EQ(controller().allSnippets().size(), before + 2);
    const QSet<Snippet *> selected = NavigationModel::shared().selectedSnippets();
    // Exactly two snippets are selected, and neither is an original, so the selection moved onto
    // the copies. Each copy has an empty abbreviation.
    ASSERT_EQ(selected.size(), 2);
    for (Snippet *copy : selected) {
        EXPECT_NE(copy, greeting);
        EXPECT_NE(copy, cafe);
        EXPECT_TRUE(copy->abbreviation().isEmpty());
    }
}

TEST_F(SnippetMenusTest, TypeAndCaseChangeEverySnippetOfTheSet)
{
    // Whether the list is told to scroll to the changed snippet depends on the sort and on the
    // selection. Sorted by type or by modification date with greeting selected, the change alters
    // its sort key and the scroll is set. Sorted by title, or with nothing selected, it is not
    // set.
    const struct {
        SnippetSortOption sort;
        bool selected;
        bool scrolls;
    } cases[] = {
        {SnippetSortOption::type, true, true},
        {SnippetSortOption::modificationDate, true, true},
        {SnippetSortOption::title, true, false},
        {SnippetSortOption::type, false, false},
    };
    for (const auto &each : cases) {
        // Clearing the scroll target first means a value left by the previous case cannot make the
        // current check pass.
        SnippetListModel::shared().setScrollToNextSelection(nullptr);
        SettingsController::shared().setSnippetsSortOption(each.sort);
        NavigationModel::shared().setSelectedSnippets(each.selected ? QSet<Snippet *>{greeting}
                                                                    : QSet<Snippet *>{});
        // Both snippets are reset to plain text, so switching them to code is a real change in
        // every case.
        greeting->setType(SnippetType::plainText);
        signature->setType(SnippetType::plainText);
        trigger({greeting, signature}, title(SnippetType::code));
        EXPECT_EQ(greeting->type(), SnippetType::code);
        EXPECT_EQ(signature->type(), SnippetType::code);
        EXPECT_EQ(SnippetListModel::shared().scrollToNextSelection() == greeting, each.scrolls)
            << int(each.sort) << each.selected;
    }
    // The text goes with the type: a formatted snippet holds it as formatted text, and back.
    const QString text = greeting->plainText();
    trigger({greeting}, title(SnippetType::formatted));
    ASSERT_TRUE(greeting->attributedStringText());
    EXPECT_EQ(greeting->attributedStringText()->toPlainText(), text);
    trigger({greeting}, title(SnippetType::plainText));
    EXPECT_FALSE(greeting->text().has_value());
    EXPECT_EQ(greeting->plainText(), text);
    // Case sensitivity is set on both snippets of the set, just like the type.
    trigger({greeting, signature}, title(CaseSensitivityType::IgnoreCase));
    EXPECT_EQ(greeting->storedCaseSensitivityType(), CaseSensitivityType::IgnoreCase);
    EXPECT_EQ(signature->storedCaseSensitivityType(), CaseSensitivityType::IgnoreCase);
}

// The Snippet Type submenu marks the type the snippets have, as one choice; none when they differ.
TEST_F(SnippetMenusTest, TheTypeSubmenuMarksTheCurrentType)
{
    greeting->setType(SnippetType::code);
    signature->setType(SnippetType::plainText);
    const struct {
        QList<Snippet *> snippets;
        std::optional<SnippetType> marked;
    } cases[] = {
        {{greeting}, SnippetType::code},
        {{signature}, SnippetType::plainText},
        {{greeting, signature}, std::nullopt},
    };
    for (const auto &each : cases) {
        QMenu menu;
        SnippetContextMenuContent::addItems(&menu, each.snippets, true);
        // The submenu is found by its object name. Every type action in it must be checkable, must
        // hide its icon, and at most one may be checked.
        auto *types = menu.findChild<QMenu *>(QStringLiteral("snippetTypeMenu"));
        ASSERT_NE(types, nullptr);
        QStringList checked;
        for (QAction *action : types->actions()) {
            EXPECT_TRUE(action->isCheckable());
            // Styles draw a checked item that shows an icon as a faint frame around it, with no check mark.
            EXPECT_FALSE(action->isIconVisibleInMenu()) << action->text().toStdString();
            if (action->isChecked())
                checked << action->text();
        }
        // Two snippets of different types leave no action checked.
        EXPECT_EQ(checked, each.marked ? QStringList{title(*each.marked)} : QStringList{}) << each.snippets.size();
    }
}

TEST_F(SnippetMenusTest, ShareHandsOneSnippetFilePerSnippetToOtherPrograms)
{
    // Share puts one file URL per snippet on the clipboard. Each file must exist, and the set must
    // hold each snippet's titledFileURL.
    trigger({greeting, signature, cafe}, "Share");
    const QMimeData *shared = QApplication::clipboard()->mimeData();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->urls().size(), 3);
    QStringList sharedFiles;
    for (const QUrl &url : shared->urls()) {
        EXPECT_TRUE(QFile::exists(url.toLocalFile()));
        sharedFiles << url.toLocalFile();
    }
    for (Snippet *snippet : {greeting, signature, cafe})
        EXPECT_TRUE(sharedFiles.contains(*snippet->titledFileURL())) << snippet->title().toStdString();
}

TEST_F(SnippetMenusTest, CancellingANewFolderFromSelectionPutsTheSnippetsBack)
{
    // Snippets from two folders and from none, chosen under All Snippets.
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    // The three snippets come from work, from personal and from no folder. The new folder takes
    // all of them, becomes the selected category, and opens in the sheet as a new category.
    Category *folder = SnippetActions::newFolderFromSelection({greeting, cafe, code});
    EXPECT_EQ(NavigationModel::shared().categorySelection(), CategorySelection::ofFolder(folder));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(SheetsModel::shared().categoryBeingEdited(), folder);
    EXPECT_TRUE(SheetsModel::shared().categoryBeingEditedIsNew());
    EXPECT_EQ(greeting->category(), folder);

    // Discarding gives each snippet back its former category, possibly none, and deletes the
    // folder without the deletion alert.
    SnippetActions::discardNewFolder(folder);
    EXPECT_EQ(greeting->category(), work);
    EXPECT_EQ(cafe->category(), personal);
    EXPECT_EQ(code->category(), nullptr);
    for (Snippet *snippet : {greeting, cafe, code})
        EXPECT_FALSE(snippet->isInTrash());
    // Deleted without asking.
    EXPECT_FALSE(NavigationModel::shared().showCategoryDeletionAlert());
    EXPECT_FALSE(controller().context()->objects<Category>().contains(folder));
    // The window is back where the folder was made, the snippets still selected.
    EXPECT_EQ(NavigationModel::shared().categorySelection(), CategorySelection::ofType(CategoryType::AllSnippets));
    EXPECT_EQ(NavigationModel::shared().selectedSnippets(), (QSet<Snippet *>{greeting, cafe, code}));
}

TEST_F(SnippetMenusTest, OptionsMenuHoldsTheSelectionsActionsFolderSettingsAndViewOptions)
{
    select(CategorySelection::ofFolder(work));
    NavigationModel::shared().setSelectedSnippets({greeting});
    MoreSnippetOptionsMenu menu;
    // rebuild fills the menu from the current folder and snippet selection before it is read.
    menu.rebuild();
    const QStringList entries = entriesOf(menu);
    EXPECT_EQ(entries.first(), "[Snippet]");
    EXPECT_TRUE(entries.contains("Duplicate"));
    EXPECT_FALSE(entries.contains("[Settings]"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Folder settings\u2026")));
    EXPECT_TRUE(entries.contains("[Snippet List]"));
    EXPECT_TRUE(entries.contains("[Snippet Editor]"));
    EXPECT_EQ(entries.constLast(), QStringLiteral("More settings\u2026"));
    // Folder settings… opens the selected folder, work, in the sheet.
    actionNamed(menu, QStringLiteral("Folder settings\u2026"))->trigger();
    EXPECT_EQ(SheetsModel::shared().categoryBeingEdited(), work);
}

TEST_F(SnippetMenusTest, ViewOptionsReadAndWriteTheirSettings)
{
    SettingsController &settings = SettingsController::shared();
    // With the macro replacement preview turned off, the preview-mode entry is expected to be
    // disabled.
    settings.setShowMacroReplacementPreviewInSnippetEditor(false);
    QMenu menu;
    ViewOptionsMenu::addItems(&menu);
    EXPECT_EQ(entriesOf(menu),
              (QStringList{"[Snippet List]", "Sortation >", "Show usage count", "Hide button for new abbreviation",
                           "[Snippet Editor]", "Show snippet title and abbreviation below the editor",
                           "In preview mode show snippet text if enough space is available"}));
    auto *sortation = menu.findChild<QMenu *>(QStringLiteral("sortationMenu"));
    ASSERT_NE(sortation, nullptr);
    EXPECT_EQ(entriesOf(*sortation),
              (QStringList{"Title", "Creation Date", "Modification Date", "Abbreviation", "Type", "Popularity", "--",
                           "Descending sorting"}));
    // The sort option starts as Creation Date in this setup.
    EXPECT_TRUE(actionNamed(*sortation, "Creation Date")->isChecked());
    EXPECT_FALSE(actionNamed(menu, "In preview mode show snippet text if enough space is available")->isEnabled());

    // Descending sorting is a single toggle: triggered, it stores ascending order, and a rebuilt
    // menu then labels it Ascending sorting. Popularity stores useCount, and Show usage count
    // turns its setting off.
    actionNamed(*sortation, "Descending sorting")->trigger();
    actionNamed(*sortation, "Popularity")->trigger();
    actionNamed(menu, "Show usage count")->trigger();
    EXPECT_TRUE(settings.ascendingSnippetSortation());
    EXPECT_EQ(settings.snippetsSortOption(), SnippetSortOption::useCount);
    EXPECT_FALSE(settings.showSnippetUseCount());

    // Drawn again, the menu shows what is stored.
    QMenu again;
    // A menu built afresh reads only the stored settings, so these checks show the changes were
    // stored and are not just states of the old actions.
    ViewOptionsMenu::addItems(&again);
    auto *sortationAgain = again.findChild<QMenu *>(QStringLiteral("sortationMenu"));
    EXPECT_TRUE(actionNamed(*sortationAgain, "Ascending sorting"));
    EXPECT_TRUE(actionNamed(*sortationAgain, "Popularity")->isChecked());
    EXPECT_FALSE(actionNamed(again, "Show usage count")->isChecked());
}

} // namespace
