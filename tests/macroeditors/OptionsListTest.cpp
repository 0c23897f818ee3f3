#include "support/TestEnvironment.h"

#include "macroeditors/OptionsListView.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using Indexes = OptionsListModel::Indexes;

class OptionsListTest : public IsolatedTest
{
protected:
    OptionsListView &open(const QStringList &options, const Indexes &defaults, bool multiple)
    {
        m_view = std::make_unique<OptionsListView>();
        m_view->load(options, defaults, multiple);
        m_view->resize(420, 360);
        m_view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        return *m_view;
    }
    OptionsListModel &model() { return *m_view->model(); }

    std::unique_ptr<OptionsListView> m_view;
};

const QStringList kThree{"A", "B", "C"};

TEST_F(OptionsListTest, RemovingAnOptionTakesItsMarkAlongAndKeepsTheOthersOnTheirOptions)
{
    struct Case {
        Indexes defaults;
        bool multiple;
        int removed;
        Indexes left;
    };
    const QList<Case> cases{
        {{1}, false, 0, {0}},       // the default "B" is now the first row
        {{0}, false, 0, {}},        // the default itself is removed
        {{2}, false, 2, {}},        // no mark may point past the end
        {{0}, false, 1, {0}},       // marks before the removed row stay
        {{0, 2}, true, 1, {0, 1}},  // higher marks move up with their options
        {{7}, false, 0, {6}},       // a number naming no option keeps naming none
    };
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
    const auto check = [](int row, bool on) {
        return [row, on](OptionsListView &view) {
            view.model()->setData(view.model()->index(row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        };
    };
    const auto makeDefault = [](int row) { return [row](OptionsListView &view) { view.makeDefault(row); }; };
    const QList<Case> cases{
        {false, {0}, check(2, true), {2}},          // a radio button clears the others
        {false, {0}, check(0, false), {0}},         // unsetting a radio button changes nothing
        {false, {0}, makeDefault(0), {0}},          // Make Default keeps a single default marked
        {false, {0}, makeDefault(1), {1}},
        {true, {0}, check(2, true), {0, 2}},
        {true, {0, 2}, check(0, false), {2}},
        {true, {0, 2}, makeDefault(2), {0}},        // Make Default turns a multiple mark over
        {true, {0}, makeDefault(1), {0, 1}},
    };
    for (const Case &c : cases) {
        OptionsListView &view = open(kThree, c.before, c.multiple);
        c.act(view);
        EXPECT_EQ(model().defaultOptionIndexes(), c.after);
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
        EXPECT_TRUE(view.addButton()->isEnabled());
    }
}

TEST_F(OptionsListTest, AddAppendsAndTheFooterFieldEditsTheSelectedOption)
{
    OptionsListView &view = open({"A"}, {0}, false);
    view.addButton()->click();
    view.addButton()->click();
    EXPECT_EQ(model().options(), (QStringList{"A", "New option", "New option"}));
    EXPECT_EQ(view.selectedOptionIndex(), std::nullopt);

    view.setSelectedOptionIndex(1);
    EXPECT_EQ(view.selectedOptionField()->text(), QStringLiteral("New option"));
    view.selectedOptionField()->selectAll();
    QTest::keyClicks(view.selectedOptionField(), QStringLiteral("Large"));
    EXPECT_EQ(model().options().at(1), QStringLiteral("Large"));
    // And the other way round: the row's own text shows in the footer.
    model().setData(model().index(1), QStringLiteral("Huge"));
    EXPECT_EQ(view.selectedOptionField()->text(), QStringLiteral("Huge"));
}

TEST_F(OptionsListTest, ContextMenuActsOnTheClickedRow)
{
    OptionsListView &view = open(kThree, {0}, false);
    view.setSelectedOptionIndex(0);
    std::unique_ptr<QMenu> menu(view.contextMenuForRow(2, nullptr));
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{"Make Default", "Move up", "Move down", "Remove", "Add"}));
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());
    menu->actions().at(0)->trigger();
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{2});
    menu->actions().at(1)->trigger();
    EXPECT_EQ(model().options(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(model().defaultOptionIndexes(), Indexes{1});
}

} // namespace
