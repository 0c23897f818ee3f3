/*
 * Tests OptionsListView and its OptionsListModel. Options are loaded as strings, default marks as
 * row indexes, and a flag chooses single or multiple defaults. Each test opens a fresh view
 * through the fixture and acts on it through view methods, direct model calls or the context menu.
 * It then checks the options, default indexes, selection, button states, the footer field's
 * height, and the marks' scales and drawn pixels. The shared rule is that default marks and the
 * selection are row numbers, and they must move with their options on remove, move and drop.
 */
#include "fillin/GrowingTextField.h"
#include "macroeditors/OptionMarkScales.h"
#include "macroeditors/OptionsListView.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using Indexes = OptionsListModel::Indexes;

class OptionsListTest : public IsolatedTest
{
protected:
    // Replaces any earlier view, loads it, and shows it at 420 by 360. It waits until the window
    // is exposed, so sizes and painting are real when the test reads them.
    OptionsListView &open(const QStringList &options, const Indexes &defaults, bool multiple)
    {
        m_view = std::make_unique<OptionsListView>();
        m_view->load(options, defaults, multiple);
        m_view->resize(420, 360);
        m_view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        return *m_view;
    }
    // The view's own model, which the tests edit directly, as drag and drop or a check box would.
    OptionsListModel &model() { return *m_view->model(); }

    std::unique_ptr<OptionsListView> m_view;
};

// Three options used by most cases.
const QStringList kThree{"A", "B", "C"};

TEST_F(OptionsListTest, RemovingAnOptionTakesItsMarkAlongAndKeepsTheOthersOnTheirOptions)
{
    // Starting defaults, the choice kind, the row removed, and the marks expected afterwards.
    struct Case {
        Indexes defaults;
        bool multiple;
        int removed;
        Indexes left;
    };
    const QList<Case> cases{
        {{1}, false, 0, {0}}, // the default "B" is now the first row
        {{0}, false, 0, {}}, // the default itself is removed
        {{2}, false, 2, {}}, // no mark may point past the end
        {{0}, false, 1, {0}}, // marks before the removed row stay
        {{0, 2}, true, 1, {0, 1}}, // higher marks move up with their options
        {{7}, false, 0, {6}}, // a number naming no option keeps naming none
    };
    // Each case reopens the view, and every removal ends with no row selected.
    for (const Case &c : cases) {
        OptionsListView &view = open(kThree, c.defaults, c.multiple);
        view.remove(c.removed);
        EXPECT_EQ(model().defaultOptionIndexes(), c.left) << "removed " << c.removed;
        EXPECT_EQ(model().options().size(), 2);
        EXPECT_EQ(view.selectedOptionIndex(), std::nullopt);
    }
}

TEST_F(OptionsListTest, MovesCarryTheMarksAndTheSelection)
{
    OptionsListView &view = open({"A", "B", "C", "D"}, {0}, false);
    // Row 0 holds both the default mark and the selection, so the next steps show both following
    // it.
    view.setSelectedOptionIndex(0);
    view.moveDown(0);
    EXPECT_EQ(model().options(), (QStringList{"B", "A", "C", "D"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{1});
    EXPECT_EQ(view.selectedOptionIndex(), 1);
    view.moveUp(1);
    EXPECT_EQ(model().options(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{0});
    EXPECT_EQ(view.selectedOptionIndex(), 0);

    // Dragging the first, marked row to the end.
    const QList<int> newRows = model().moveOptions({0}, 4);
    EXPECT_EQ(model().options(), (QStringList{"B", "C", "D", "A"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{3});
    EXPECT_EQ(newRows, (QList<int>{3, 0, 1, 2}));
    // Two rows dropped before the first keep their order.
    model().moveOptions({2, 3}, 0);
    EXPECT_EQ(model().options(), (QStringList{"D", "A", "B", "C"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{1});
}

TEST_F(OptionsListTest, ADropOnTheListMovesTheDraggedRowsAndTheSelectionFollows)
{
    OptionsListView &view = open({"A", "B", "C"}, {2}, true);
    view.setSelectedOptionIndex(2);
    // Row 2's drag data is dropped at row 0. The list still has three options afterwards, so the
    // row was moved, not copied.
    std::unique_ptr<QMimeData> dragged(model().mimeData({model().index(2)}));
    ASSERT_TRUE(model().dropMimeData(dragged.get(), Qt::CopyAction, 0, 0, {}));
    EXPECT_EQ(model().options(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{0});
    EXPECT_EQ(view.selectedOptionIndex(), 0);
    // Anything but rows of this list is refused.
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_FALSE(model().dropMimeData(&text, Qt::CopyAction, 0, 0, {}));
}

TEST_F(OptionsListTest, DefaultMarksFollowTheChoiceKind)
{
    struct Case {
        bool multiple;
        Indexes before;
        std::function<void(OptionsListView &)> act;
        Indexes after;
    };
    // Sets a row's check state through the model, as clicking its mark would.
    const auto check = [](int row, bool on) {
        return [row, on](OptionsListView &view) {
            view.model()->setData(view.model()->index(row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        };
    };
    const auto makeDefault = [](int row) { return [row](OptionsListView &view) { view.makeDefault(row); }; };
    // In multiple mode, checking adds a mark, unchecking removes one, and Make Default turns the
    // row's mark on or off.
    const QList<Case> cases{
        {false, {0}, check(2, true), {2}}, // a radio button clears the others
        {false, {0}, check(0, false), {0}}, // unsetting a radio button changes nothing
        {false, {0}, makeDefault(0), {0}}, // Make Default keeps a single default marked
        {false, {0}, makeDefault(1), {1}},   {true, {0}, check(2, true), {0, 2}}, {true, {0, 2}, check(0, false), {2}},
        {true, {0, 2}, makeDefault(2), {0}}, // Make Default turns a multiple mark over
        {true, {0}, makeDefault(1), {0, 1}},
    };
    for (const Case &c : cases) {
        OptionsListView &view = open(kThree, c.before, c.multiple);
        c.act(view);
        EXPECT_EQ(model().defaultOptionIndexes(), c.after);
        // Every row's check state must agree with defaultOptionIndexes.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(model().index(row).data(Qt::CheckStateRole).toInt() == Qt::Checked, c.after.count(row) > 0);
    }
}

TEST_F(OptionsListTest, ButtonsAreEnabledForWhatTheSelectedRowAllows)
{
    struct Case {
        QStringList options;
        std::optional<int> selected;
        bool up, down, remove, makeDefault;
    };
    // With no selection, all row buttons are off. The first row cannot move up and the last cannot
    // move down. A lone option cannot be removed but can still be made default.
    const QList<Case> cases{
        {kThree, std::nullopt, false, false, false, false},
        {kThree, 0, false, true, true, true},
        {kThree, 1, true, true, true, true},
        {kThree, 2, true, false, true, true},
        {{"Only"}, 0, false, false, false, true},
    };
    for (const Case &c : cases) {
        OptionsListView &view = open(c.options, {}, false);
        view.setSelectedOptionIndex(c.selected);
        EXPECT_EQ(view.moveUpButton()->isEnabled(), c.up);
        EXPECT_EQ(view.moveDownButton()->isEnabled(), c.down);
        EXPECT_EQ(view.removeButton()->isEnabled(), c.remove);
        EXPECT_EQ(view.makeDefaultButton()->isEnabled(), c.makeDefault);
        EXPECT_EQ(view.selectedOptionField()->isEnabled(), c.selected.has_value());
        // Add never depends on the selection.
        EXPECT_TRUE(view.addButton()->isEnabled());
    }
}

TEST_F(OptionsListTest, AddAppendsAndTheFooterFieldEditsTheSelectedOption)
{
    OptionsListView &view = open({"A"}, {0}, false);
    // Each Add appends "New option", duplicates included, and selects nothing.
    view.addButton()->click();
    view.addButton()->click();
    EXPECT_EQ(model().options(), (QStringList{"A", "New option", "New option"}));
    EXPECT_EQ(view.selectedOptionIndex(), std::nullopt);

    view.setSelectedOptionIndex(1);
    EXPECT_EQ(view.selectedOptionField()->toPlainText(), QStringLiteral("New option"));
    // selectAll followed by typing replaces the text, and the model follows as the keys arrive.
    view.selectedOptionField()->selectAll();
    QTest::keyClicks(view.selectedOptionField(), QStringLiteral("Large"));
    EXPECT_EQ(model().options().at(1), QStringLiteral("Large"));
    // And the other way round: the row's own text shows in the footer.
    model().setData(model().index(1), QStringLiteral("Huge"));
    EXPECT_EQ(view.selectedOptionField()->toPlainText(), QStringLiteral("Huge"));
    // Showing another row's text writes nothing into either row.
    view.setSelectedOptionIndex(0);
    EXPECT_EQ(view.selectedOptionField()->toPlainText(), QStringLiteral("A"));
    EXPECT_EQ(model().options(), (QStringList{"A", "Huge", "New option"}));
    // No row: the field is empty and writes nowhere.
    view.setSelectedOptionIndex(std::nullopt);
    EXPECT_TRUE(view.selectedOptionField()->toPlainText().isEmpty());
    EXPECT_EQ(model().options(), (QStringList{"A", "Huge", "New option"}));
}

TEST_F(OptionsListTest, TheFooterFieldGrowsWithItsLinesUpToTenThenScrolls)
{
    QStringList options;
    // Rows with 1, 2, 5, 10, 11 and 25 lines.
    for (const int lines : {1, 2, 5, 10, 11, 25})
        options.append(QStringList(lines, QStringLiteral("line")).join(QLatin1Char('\n')));
    OptionsListView &view = open(options, {}, false);
    GrowingTextField *field = view.selectedOptionField();
    // With no row selected, the field's height is that of one empty line.
    const int emptyHeight = field->height();
    const int lineHeight = field->fontMetrics().lineSpacing();

    struct Case {
        int row;
        int shownLines;
        bool scrolls;
    };
    // The shown line count stops at 10; beyond that, the scroll bar appears.
    const QList<Case> cases{{0, 1, false}, {1, 2, false}, {2, 5, false}, {3, 10, false}, {4, 10, true}, {5, 10, true}};
    for (const Case &c : cases) {
        view.setSelectedOptionIndex(c.row);
        QCoreApplication::processEvents();
        // No room is kept for lines the text does not have.
        EXPECT_EQ(field->height(), emptyHeight + (c.shownLines - 1) * lineHeight) << "row " << c.row;
        EXPECT_EQ(field->verticalScrollBar()->isVisible(), c.scrolls) << "row " << c.row;
    }
    // A long line wraps and takes lines of its own.
    view.setSelectedOptionIndex(0);
    // 400 w's with every fifth turned into a space make 80 breakable words. They must wrap to more
    // than one line but no more than ten.
    QTest::keyClicks(field, QString(400, QLatin1Char('w')).replace(QStringLiteral("wwwww"), QStringLiteral("wwww ")));
    QCoreApplication::processEvents();
    EXPECT_GT(field->height(), emptyHeight);
    EXPECT_LE(field->height(), emptyHeight + 9 * lineHeight);
    // Back to no row: one empty line again.
    view.setSelectedOptionIndex(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->height(), emptyHeight);
    // With no row selected, the field is disabled.
    EXPECT_FALSE(field->isEnabled());
}

TEST_F(OptionsListTest, TheDefaultMarksGrowWhileTheyAreTheDefaultAndShrinkBackAfter)
{
    using Scales = OptionMarkScales;
    struct Case {
        bool multiple;
        Indexes before;
        std::function<void(OptionsListView &)> act;
        QList<int> growing, shrinking;
    };
    // Scales are kept per row number. After row 0 is removed, B's mark is at row 0, which starts
    // at resting size and grows. Row 1, now C, starts from the large size and shrinks.
    const QList<Case> cases{
        {false, {0}, [](OptionsListView &view) { view.makeDefault(2); }, {2}, {0}},
        {false, {0}, [](OptionsListView &view) { view.moveDown(0); }, {1}, {0}}, // the mark follows its option
        {true, {0}, [](OptionsListView &view) { view.makeDefault(1); }, {1}, {}},
        {true, {0, 2}, [](OptionsListView &view) { view.makeDefault(2); }, {}, {2}},
        {true, {1}, [](OptionsListView &view) { view.remove(0); }, {0}, {1}},
    };
    for (const Case &c : cases) {
        OptionsListView &view = open(kThree, c.before, c.multiple);
        const Scales *scales = view.markScales();
        // The page opens with its defaults already drawn large.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(scales->scale(row), c.before.count(row) ? Scales::defaultScale : Scales::restingScale);
        c.act(view);
        // A change starts where the mark was and moves towards its new size.
        for (int row : c.growing)
            EXPECT_EQ(scales->scale(row), Scales::restingScale) << "row " << row;
        for (int row : c.shrinking)
            EXPECT_EQ(scales->scale(row), Scales::defaultScale) << "row " << row;
        // Waits until every row's scale reaches the size its current default state calls for.
        EXPECT_TRUE(waitUntil([&] {
            for (int row = 0; row < model().rowCount(); ++row) {
                const bool isDefault = model().defaultOptionIndexes().count(row) > 0;
                if (scales->scale(row) != (isDefault ? Scales::defaultScale : Scales::restingScale))
                    return false;
            }
            return true;
        }));
    }
}

TEST_F(OptionsListTest, ADefaultMarkIsDrawnLargerThanTheOthers)
{
    OptionsListView &view = open(kThree, {1}, true);
    ASSERT_EQ(view.markScales()->scale(1), OptionMarkScales::defaultScale);
    // Grabs the painted viewport, so the check measures real pixels rather than model data.
    const QImage shown = view.listView()->viewport()->grab().toImage();
    // The mark's drawn width: the columns between the handle and the text
    // that differ from the row's background.
    const auto markWidth = [&](int row) {
        const QRect rect = view.listView()->visualRect(model().index(row));
        // The background is sampled at the left edge of the scanned band, one pixel below the
        // row's top.
        const QColor background = shown.pixelColor(rect.left() + 20, rect.top() + 1);
        int first = -1, last = -1;
        // Scans columns 20 to 49 px into the row. A column counts if any pixel in it differs from
        // the background.
        for (int x = rect.left() + 20; x < rect.left() + 50; ++x) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                if (shown.pixelColor(x, y) != background) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        // Width from the first to the last differing column, or 0 if none differ.
        return first < 0 ? 0 : last - first + 1;
    };
    const int resting = markWidth(0);
    ASSERT_GT(resting, 0);
    EXPECT_EQ(markWidth(2), resting);
    // The default mark must be at least 2 px wider than the resting marks, which match each other.
    EXPECT_GE(markWidth(1), resting + 2);
}

TEST_F(OptionsListTest, ContextMenuActsOnTheClickedRow)
{
    OptionsListView &view = open(kThree, {0}, false);
    view.setSelectedOptionIndex(0);
    // The menu is built for row 2 while row 0 is selected, so its actions must act on row 2.
    std::unique_ptr<QMenu> menu(view.contextMenuForRow(2, nullptr));
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{"Make Default", "Move up", "Move down", "Remove", "Add"}));
    // Move down is off because row 2 is the last row.
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());
    menu->actions().at(0)->trigger();
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{2});
    // Move up puts C above B, and the single default mark follows C to row 1.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(model().options(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{1});
}

} // namespace
