// The list of labelled macros beside the macro editor in the Labeled Macros
// category: grouping by label across snippets, search, the row menu, and
// editing every macro of a label through the editor beside it.

#include "MacroEditorTestSupport.h"
#include "macroeditors/MacroListView.h"
#include "macroeditors/TextFieldMacroEditorView.h"

#include <QTreeWidget>

namespace {

// Builds a full date macro whose name is the label. Only the label and the date length vary, so
// two macros with one label can still differ in their other options.
QString date(const QString &label, const QString &length = QStringLiteral("short"))
{
    return QStringLiteral("%date:name=") + label + QStringLiteral(":dateLength=") + length
        + QStringLiteral(":timeLength=short:math=0:mathType=days:showPicker=0:date%");
}

// Builds a text-field macro with the given label and default text, which may be empty.
QString text(const QString &label, const QString &defaultText = QString())
{
    return QStringLiteral("%textfield:name=") + label + QStringLiteral(":default=") + defaultText
        + QStringLiteral(":textfield%");
}

} // namespace

class MacroListTest : public MacroEditorTest
{
protected:
    // Selects the Macros category before any list is built and shortens the list's scroll delay to
    // 10 ms, so the waits below end quickly.
    void SetUp() override
    {
        MacroEditorTest::SetUp();
        NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Macros));
        MacroListView::setScrollDelayMs(10);
    }
    // The list is destroyed before the base TearDown runs.
    void TearDown() override
    {
        m_list.reset();
        MacroEditorTest::TearDown();
    }
    // Each call builds a fresh view that replaces any earlier one, and shows it at 300 by 500.
    MacroListView &list()
    {
        m_list = std::make_unique<MacroListView>();
        m_list->resize(300, 500);
        m_list->show();
        return *m_list;
    }
    // "label count" of the rows shown in a section.
    QStringList rows(MacroType type)
    {
        QStringList shown;
        QTreeWidgetItem *section = m_list->section(type);
        for (int i = 0; i < section->childCount(); ++i) {
            QWidget *row = m_list->list()->itemWidget(section->child(i), 0);
            // Relies on each row widget holding labels named labelTag and macroCount.
            shown << row->findChild<QLabel *>(QStringLiteral("labelTag"))->text() + QLatin1Char(' ')
                    + row->findChild<QLabel *>(QStringLiteral("macroCount"))->text();
        }
        return shown;
    }
    // Raw tree item for a row, used to select it and to read its stored data.
    QTreeWidgetItem *row(MacroType type, int index) { return m_list->section(type)->child(index); }

    std::unique_ptr<MacroListView> m_list;
};

TEST_F(MacroListTest, WithoutLabelledMacrosTheSectionsAndTheFooterStay)
{
    // A text field with an empty label and an unlabelled clipboard macro give no rows.
    plainSnippet(text(QString()) + QStringLiteral("%clipboard%"));
    MacroListView &view = list();
    // The three sections are date, text and options, present even when all are empty.
    EXPECT_EQ(view.list()->topLevelItemCount(), 3);
    for (const MacroType type : {MacroType::date, MacroType::textField, MacroType::options})
        EXPECT_EQ(view.section(type)->childCount(), 0);
    EXPECT_EQ(view.section(MacroType::textField)->text(0), QStringLiteral("Text"));
    EXPECT_NE(view.findChild<QLabel *>(QStringLiteral("macroListFooter")), nullptr);

    // Two empty sections stand apart, not as one header over two lines.
    const int firstHeight = view.list()->visualItemRect(view.section(MacroType::date)).height();
    for (const MacroType type : {MacroType::textField, MacroType::options}) {
        EXPECT_GE(view.list()->visualItemRect(view.section(type)).height() - firstHeight,
                  view.fontMetrics().height() / 2)
            << view.section(type)->text(0).toStdString() << " has space above its title";
    }
}

TEST_F(MacroListTest, MacrosAreGroupedByExactLabelAcrossSnippets)
{
    // Snippet b holds two "Due" dates that differ only in length. Snippet a holds one "Due" date
    // and text fields labelled "name" and "Name".
    Snippet *b = plainSnippet(date(QStringLiteral("Due")) + date(QStringLiteral("Due"), QStringLiteral("long")));
    b->setTitle(QStringLiteral("b snippet"));
    Snippet *a
        = plainSnippet(date(QStringLiteral("Due")) + text(QStringLiteral("name")) + text(QStringLiteral("Name")));
    a->setTitle(QStringLiteral("a snippet"));
    list();
    // "Due 3" groups macros with one label across snippets whatever their other options. "Name"
    // and "name" stay apart, with "Name" listed first.
    EXPECT_EQ(rows(MacroType::date), (QStringList{"Due 3"}));
    EXPECT_EQ(rows(MacroType::textField), (QStringList{"Name 1", "name 1"}));

    // The row's menu copies the first macro string met and shows both snippets, by title.
    const QString first = row(MacroType::date, 0)->data(0, Qt::UserRole + 1).toString();
    std::unique_ptr<QMenu> menu(m_list->rowMenu(first, nullptr));
    ASSERT_NE(menu, nullptr);
    // The third action's submenu lists the snippets by title in title order, so "a snippet" comes
    // first although b was created first.
    ASSERT_EQ(menu->actions().size(), 3);
    QMenu *showIn = menu->actions()[2]->menu();
    ASSERT_NE(showIn, nullptr);
    EXPECT_EQ(showIn->actions()[0]->text(), QStringLiteral("a snippet"));
    EXPECT_EQ(showIn->actions()[1]->text(), QStringLiteral("b snippet"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);

    // The sidebar takes no second change within 0.1 s of the model's start: try until it does.
    EXPECT_TRUE(waitUntil([&] {
        showIn->actions()[1]->trigger();
        return NavigationModel::shared().categorySelection() == CategorySelection::ofType(CategoryType::AllSnippets);
    }));
    // Only b ends up selected, and the snippet list is asked to scroll to it.
    EXPECT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>{b});
    EXPECT_TRUE(waitUntil([&] { return SnippetListModel::shared().scrollToNextSelection() == b; }));
}

TEST_F(MacroListTest, TheSearchMatchesTheWholeMacroStringInAnyCase)
{
    plainSnippet(date(QStringLiteral("Due")) + text(QStringLiteral("Client")) + text(QStringLiteral("Dueling")));
    MacroListView &view = list();
    struct Case {
        QString term;
        int dates;
        int texts;
    };
    // "date" matches the macro's kind in the string, not a label. "due" matches both "Due" and
    // "Dueling" whatever the case. An empty term shows everything. Sections stay in place even
    // when no row is left.
    for (const Case &test : QList<Case>{{"date", 1, 0}, {"CLIENT", 0, 1}, {"due", 1, 1}, {"", 1, 2}, {"none", 0, 0}}) {
        view.searchField()->setText(test.term);
        EXPECT_EQ(view.section(MacroType::date)->childCount(), test.dates) << test.term.toStdString();
        EXPECT_EQ(view.section(MacroType::textField)->childCount(), test.texts) << test.term.toStdString();
        EXPECT_EQ(view.list()->topLevelItemCount(), 3);
    }
}

TEST_F(MacroListTest, ChoosingARowEditsEveryMacroOfItsLabelBesideTheList)
{
    // City with Oslo appears identically in both snippets, so its row groups two macros; Zip
    // appears only in a.
    Snippet *a = plainSnippet(text(QStringLiteral("City"), QStringLiteral("Oslo")) + text(QStringLiteral("Zip")));
    Snippet *b = plainSnippet(QStringLiteral("to ") + text(QStringLiteral("City"), QStringLiteral("Oslo")));
    MacroListView &view = list();
    MacroEditorBaseView &detail = frame();
    // Nothing is shown in the detail view before a row is chosen.
    EXPECT_FALSE(detail.shownType());

    // Row 0 is "City", which sorts before "Zip".
    view.list()->setCurrentItem(row(MacroType::textField, 0));
    EXPECT_EQ(SheetsModel2::shared().macroStringBeingEdited(), text(QStringLiteral("City"), QStringLiteral("Oslo")));
    auto *editor = editorOf<TextFieldMacroEditorView>(detail);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->defaultTextField()->text(), QStringLiteral("Oslo"));

    typeInto(editor->defaultTextField(), QStringLiteral("Rome"));
    QPushButton *save = editor->commandBar()->saveButton();
    // The save caption counts every macro the label covers.
    EXPECT_EQ(save->text(), QStringLiteral("Save all 2 macros"));
    save->click();
    // Both City macros take the new default; Zip is left as it was.
    EXPECT_EQ(a->plainText(), text(QStringLiteral("City"), QStringLiteral("Rome")) + text(QStringLiteral("Zip")));
    EXPECT_EQ(b->plainText(), QStringLiteral("to ") + text(QStringLiteral("City"), QStringLiteral("Rome")));
    // The list read the collection again and keeps the saved macro selected.
    EXPECT_EQ(rows(MacroType::textField), (QStringList{"City 2", "Zip 1"}));
    ASSERT_EQ(view.list()->selectedItems().size(), 1);
    EXPECT_EQ(view.list()->selectedItems()[0], row(MacroType::textField, 0));

    // A click beside the rows keeps the macro being edited.
    view.list()->clearSelection();
    EXPECT_EQ(SheetsModel2::shared().macroStringBeingEdited(), text(QStringLiteral("City"), QStringLiteral("Rome")));
    EXPECT_EQ(view.list()->selectedItems().size(), 1);
}
