// The insert-macro menu: its entries as the collection holds macros, what
// each entry inserts, and the Ctrl+digit keys.

#include "MacroEditorTestSupport.h"
#include "library/FakeLibraryServices.h"
#include "library/SingleSnippetDetailView.h"
#include "macroeditors/MacroInsertionMenuView.h"
#include "store/Category.h"
#include "support/SystemIconTheme.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolButton>

namespace {

const QString kDateTemplate
    = QStringLiteral("%date:dateLength=short:timeLength=short:math=0:mathType=days:showPicker=0:date%");

// "Title" for an item, "Title>" for a submenu, "-" for a divider.
QStringList shape(QMenu &menu)
{
    QStringList entries;
    for (QAction *action : menu.actions()) {
        // Only separators without text become "-"; a titled separator such as the "Insert Macro"
        // heading is listed by its title.
        if (action->isSeparator() && action->text().isEmpty())
            entries << QStringLiteral("-");
        else
            entries << action->text().section(QLatin1Char('\t'), 0, 0) + (action->menu() ? ">" : "");
    }
    return entries;
}

QMenu *submenu(QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        // The title must be followed by a tab, so only entries that carry a shortcut part match,
        // and "Snippet" can't match a longer title that merely begins with it.
        if (action->menu() && action->text().startsWith(title + QLatin1Char('\t')))
            return action->menu();
    }
    return nullptr;
}

QAction *item(QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        // Matches the text before the first tab exactly; text without a tab is compared whole.
        if (action->text().section(QLatin1Char('\t'), 0, 0) == title)
            return action;
    }
    return nullptr;
}

} // namespace

class MacroInsertionMenuTest : public MacroEditorTest
{
protected:
    void SetUp() override
    {
        MacroEditorTest::SetUp();
        SettingsController::shared().setOpenMacroSettingsAfterInsert(false);
    }
    QMenu &freshMenu()
    {
        // Each call replaces the previous menu and deletes it, so submenus taken from an earlier
        // menu must not be used afterwards.
        m_menu = std::make_unique<QMenu>();
        MacroInsertionMenuView::fill(m_menu.get());
        return *m_menu;
    }
    std::unique_ptr<QMenu> m_menu;
};

TEST_F(MacroInsertionMenuTest, WithoutMacrosEveryKindButTheNestedSnippetIsAPlainItem)
{
    // The abbreviation makes this snippet nestable; the clipboard macro in the next snippet still
    // leaves Clipboard as a plain item.
    plainSnippet(QStringLiteral("Best regards"), QStringLiteral("sig"));
    plainSnippet(QStringLiteral("a clipboard %clipboard% macro"));
    QMenu &menu = freshMenu();
    EXPECT_EQ(shape(menu),
              (QStringList{"Insert Macro", "Date", "Text", "Options", "Key", "Cursor", "Snippet>", "Clipboard",
                           "Selection"}));
    QMenu *snippets = submenu(menu, QStringLiteral("Snippet"));
    ASSERT_NE(snippets, nullptr);
    // The Snippet submenu holds New Snippet, a divider and one entry for the sig snippet.
    ASSERT_EQ(shape(*snippets).size(), 3);
    EXPECT_EQ(shape(*snippets).mid(0, 2), (QStringList{"New Snippet", "-"}));
    EXPECT_TRUE(shape(*snippets)[2].startsWith(QStringLiteral("sig [")));
    EXPECT_EQ(snippets->actions()[2]->toolTip(), QStringLiteral("Best regards"));
    EXPECT_EQ(item(menu, QStringLiteral("Date"))->toolTip(), MacroTypes::helperText(MacroType::date));
    // Shortcuts follow menu order: Date is Ctrl+1 and Selection, the last kind, is Ctrl+8.
    EXPECT_TRUE(item(menu, QStringLiteral("Date"))->text().endsWith(QStringLiteral("\tCtrl+1")));
    EXPECT_TRUE(item(menu, QStringLiteral("Selection"))->text().endsWith(QStringLiteral("\tCtrl+8")));
}

TEST_F(MacroInsertionMenuTest, EveryKindShowsItsSymbol)
{
    if (!SystemIconTheme::installed())
        GTEST_SKIP() << "the Adwaita icon theme is not installed";
    // The theme object stays alive while the menu is built and checked.
    SystemIconTheme theme;
    QMenu &menu = freshMenu();
    // Separators, including the titled heading, are skipped; every other top-level entry must have
    // an icon.
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

TEST_F(MacroInsertionMenuTest, ExistingMacrosOpenASubmenuAndAreInsertedUnchanged)
{
    const QString labelled
        = QStringLiteral("%date:name=Due:dateLength=long:timeLength=none:math=3:mathType=days:showPicker=0:date%");
    const QString field = QStringLiteral("%textfield:name=Who:default=:textfield%");
    plainSnippet(labelled + field);
    // The same field string appears again here, next to a Who field with a different default.
    plainSnippet(field + QStringLiteral("%textfield:name=Who:default=x:textfield%"));
    Snippet *target = plainSnippet(QStringLiteral("."));
    show(target);
    moveCaret(0);

    QMenu &menu = freshMenu();
    QMenu *dates = submenu(menu, QStringLiteral("Date"));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(shape(*dates), (QStringList{"New Date", "-", "Due"}));
    // Equal macro strings are listed once; different ones with the same preview twice.
    EXPECT_EQ(shape(*submenu(menu, QStringLiteral("Text"))), (QStringList{"New Text", "-", "Who", "Who"}));

    // Due is inserted at the caret, then New Date after it, so the caret moves past each insertion
    // and the text ends labelled + template + ".".
    item(*dates, QStringLiteral("Due"))->trigger();
    item(*dates, QStringLiteral("New Date"))->trigger();
    EXPECT_TRUE(waitForSave(target, labelled + kDateTemplate + QStringLiteral(".")))
        << target->plainText().toStdString();
}

TEST_F(MacroInsertionMenuTest, NestableSnippetsAreEscapedAndNeverFromTheTrashOrAPublicFolder)
{
    plainSnippet(QStringLiteral("colon"), QStringLiteral("a:b"));
    Snippet *trashed = plainSnippet(QStringLiteral("old"), QStringLiteral("old"));
    // The trashed snippet and the one in the public folder must not appear, which leaves exactly
    // three actions: New Snippet, the divider and a:b.
    PersistenceController::shared().moveToTrash({trashed});
    Category *shared = controller().newFolder({});
    shared->setSourceTypePrimitive(SourceType::Public);
    plainSnippet(QStringLiteral("published"), QStringLiteral("pub"))->setCategoryPrimitive(shared);
    Snippet *target = plainSnippet(QStringLiteral("."));
    show(target);
    moveCaret(0);

    QMenu *snippets = submenu(freshMenu(), QStringLiteral("Snippet"));
    ASSERT_NE(snippets, nullptr);
    ASSERT_EQ(snippets->actions().size(), 3);
    // The menu shows the abbreviation unescaped.
    EXPECT_TRUE(snippets->actions()[2]->text().startsWith(QStringLiteral("a:b [")));
    snippets->actions()[2]->trigger();
    EXPECT_TRUE(waitForSave(target, QStringLiteral("%snippet:abbreviation=a(!(colon)!)b:snippet%.")));
}

TEST_F(MacroInsertionMenuTest, CtrlDigitsInsertTheKindsInMenuOrder)
{
    // This labelled date turns Date into a submenu, yet Ctrl+1 must still insert the default
    // template.
    plainSnippet(
        QStringLiteral("%date:name=Due:dateLength=short:timeLength=short:math=0:mathType=days:showPicker=0:date%"));
    Snippet *target = plainSnippet(QStringLiteral("."));
    QMainWindow window;
    window.addActions(MacroInsertionMenuView::makeShortcutActions(&window));
    // The editor view is put into the window so the window's shortcut actions reach it when it has
    // focus.
    window.setCentralWidget(&show(target));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view().setFocus();
    moveCaret(0);

    QString expected;
    for (int digit = 1; digit <= 8; ++digit) {
        // Digit n presses Ctrl+n and expects allCases()[n - 1]; each insertion lands after the
        // previous one, so the templates are concatenated in key order.
        QTest::keyClick(&view(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
        expected += MacroTypes::defaultTemplate(MacroTypes::allCases()[digit - 1]);
    }
    EXPECT_TRUE(waitForSave(target, expected + QStringLiteral("."))) << target->plainText().toStdString();
    // Taking the central widget back keeps the window's destructor from deleting the editor view.
    window.takeCentralWidget();
}

TEST_F(MacroInsertionMenuTest, AnExistingLabelledMacroTakesNoNameFromTheSelection)
{
    // A new macro takes a selected word as its name; a chosen existing one
    // keeps its own (the editor decides, the menu passes the string through).
    const QString field = QStringLiteral("%textfield:name=Who:default=:textfield%");
    plainSnippet(field);
    Snippet *target = plainSnippet(QStringLiteral("City"));
    show(target);
    // The caret is placed so that the word City is selected.
    moveCaret(4, 0);
    item(*submenu(freshMenu(), QStringLiteral("Text")), QStringLiteral("New Text"))->trigger();
    // The new field takes City as its name and replaces the selected word, so no plain text is
    // left.
    EXPECT_TRUE(waitForSave(target, QStringLiteral("%textfield:name=City:default=:textfield%")));
}

TEST_F(MacroInsertionMenuTest, TheEditorAndTheDetailToolbarOfferTheMenu)
{
    SnippetTextEdit::setContextMenuAddition(
        [](QMenu *menu) { menu->addMenu(new MacroInsertionMenuView(menu)); });
    auto services = std::make_shared<FakeLibraryServices>();
    // The detail view asks LibraryServices for its insert-macro menu, so the fake service supplies
    // one.
    services->onInsertMacroMenu = [](QWidget *parent) { return new MacroInsertionMenuView(parent); };
    ServiceRegistry::install<LibraryServices>(services);
    Snippet *snippet = plainSnippet(QStringLiteral("text"));
    show(snippet);
    // A mouse context-menu event at (5, 5) in the viewport, with its global position mapped to
    // match.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view().viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view().viewport(), &event);
    QMenu *context = nullptr;
    // The context menu counts as found only when a visible top-level menu contains a
    // MacroInsertionMenuView.
    EXPECT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(top);
                menu && menu->isVisible() && menu->findChild<MacroInsertionMenuView *>())
                context = menu;
        }
        return context != nullptr;
    }));
    // The menu is closed only if it was found, so the toolbar check still runs after a failed
    // wait.
    if (context)
        context->close();

    SingleSnippetDetailView detail(snippet);
    auto *button = detail.findChild<QToolButton *>(QStringLiteral("insertMacroButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Insert Macro"));
    SnippetTextEdit::setContextMenuAddition(nullptr);
}

namespace {

// The detail toolbar's menu and its submenus open beside the text they
// insert into, never over it (here on the left, where the screen has room).
TEST_F(MacroInsertionMenuTest, TheDetailToolbarsMenuLeavesTheTextInSight)
{
    auto services = std::make_shared<FakeLibraryServices>();
    services->onInsertMacroMenu = [](QWidget *parent) { return new MacroInsertionMenuView(parent); };
    ServiceRegistry::install<LibraryServices>(services);
    Snippet *snippet = plainSnippet(QStringLiteral("text"));
    SingleSnippetDetailView detail(snippet);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The detail column at the right, as in the main window.
    detail.setGeometry(available.right() - 320, available.top() + 40, 300, available.height() / 2);
    detail.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
    auto *button = detail.findChild<QToolButton *>(QStringLiteral("insertMacroButton"));
    ASSERT_NE(button, nullptr);
    QMenu *menu = button->menu();
    // below holds the button's rectangle in global coordinates.
    const QRect below(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect shown(detail.mapToGlobal(QPoint(0, 0)), detail.size());
    // Everything under the toolbar: the text and its preview.
    const QRect textArea(QPoint(shown.left(), below.bottom() + 1), shown.bottomRight());
    // The menu is asked to open just under the button; it must move so that its right edge is one
    // pixel left of the detail view and its top is level with the button's bottom + 1.
    menu->popup(below.bottomLeft() + QPoint(0, 1));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    EXPECT_FALSE(menu->geometry().intersects(textArea));
    EXPECT_EQ(menu->geometry().right(), shown.left() - 1);
    EXPECT_EQ(menu->geometry().top(), below.bottom() + 1);

    QAction *snippets = menu->findChild<QAction *>(QStringLiteral("submenu-snippet"));
    ASSERT_NE(snippets, nullptr);
    // Making the Snippet entry active opens its submenu, which must avoid both the main menu and
    // the text area.
    menu->setActiveAction(snippets);
    ASSERT_TRUE(waitUntil([&] { return snippets->menu()->isVisible(); }));
    EXPECT_FALSE(snippets->menu()->geometry().intersects(menu->geometry()));
    EXPECT_FALSE(snippets->menu()->geometry().intersects(textArea));
    menu->close();
}

} // namespace
