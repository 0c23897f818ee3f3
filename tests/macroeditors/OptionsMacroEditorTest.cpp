// The options macro editor in the frame: loading, every control, the options
// list page and saving into the snippet.

#include "MacroArgument.h"
#include "MacroEditorTestSupport.h"
#include "macroeditors/OptionsListView.h"
#include "macroeditors/OptionsMacroEditorView.h"
#include "macros/MacroInterpreter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListView>

namespace {

// The template a new options macro starts from: an empty label, two options and index 0 as the
// default; the first test checks it opens as "Edit 2 Options" with the list ["option 1", "option
// 2"] and defaults {0}.
const QString kTemplate = QStringLiteral("%options:name=:default=0:name0=option 1:name1=option 2:options%");

using Indexes = OptionsListModel::Indexes;

// The separator-width checks compare against this measure, so they hold only while the field sizes
// itself by the same system font.
int textWidth(const QString &text)
{
    return QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).horizontalAdvance(text);
}

} // namespace

class OptionsMacroEditorTest : public MacroEditorTest
{
protected:
    // Opens the chip at index through the fixture and picks the options editor out of the frame;
    // the tests assert the result is non-null before they use it.
    OptionsMacroEditorView *openOptions(Snippet *snippet, int index = 0)
    {
        openChip(snippet, index);
        return editorOf<OptionsMacroEditorView>(frame());
    }
    // Selecting everything first makes the typed keys replace the whole separator instead of
    // adding to it, so typing " and " over ", " leaves exactly " and ".
    static void typeSeparator(OptionsMacroEditorView *editor, const QString &text)
    {
        editor->separatorField()->selectAll();
        QTest::keyClicks(editor->separatorField(), text);
    }
};

// An unchanged macro leaves Save disabled, and opening the list page hides the command bar along
// with the main page.
TEST_F(OptionsMacroEditorTest, TheNewMacroOpensWithTwoOptionsAndTheFirstAsDefault)
{
    Snippet *snippet = plainSnippet(kTemplate);
    OptionsMacroEditorView *editor = openOptions(snippet);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->label(), QString());
    EXPECT_FALSE(editor->multipleChoiceToggle()->isChecked());
    EXPECT_FALSE(editor->typePicker()->isVisible());
    // The link begins with the option count; one option reads "Edit 1 Option" in the singular, as
    // the loading cases show.
    EXPECT_TRUE(editor->editOptionsLink()->text().startsWith(QStringLiteral("Edit 2 Options")));
    EXPECT_FALSE(editor->commandBar()->saveButton()->isEnabled());
    editor->editOptionsLink()->click();
    // The page switch is polled for rather than assumed to be immediate after the click.
    EXPECT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
    EXPECT_FALSE(editor->commandBar()->isVisible());
    OptionsListModel *list = editor->optionsList()->model();
    EXPECT_EQ(list->options(), (QStringList{"option 1", "option 2"}));
    EXPECT_EQ(list->defaultOptionIndexes(), Indexes{0});
}

// Each row is the text placed between "%options:" and ":options%". "1", "yes" and "T" turn
// multiple choice on, while "no" and an empty value leave it off. choiceType 2 picks "- Dashed
// List", and "x" or 7 fall back to "Custom Separator". Options are read from name0 upward, so
// name2 after a missing name1 is dropped, but an empty name0 still counts. Multiple-choice
// defaults come back sorted, so "2,0" gives {0, 2}.
TEST_F(OptionsMacroEditorTest, LoadsTheChoiceKindOptionsAndDefaults)
{
    struct Case {
        QString arguments;
        bool multiple;
        QString type;
        QStringList options;
        Indexes defaults;
        QString link;
    };
    const QList<Case> cases{
        {"multiple=1:default=0:name0=a:name1=b", true, "Custom Separator", {"a", "b"}, {0}, "Edit 2 Options"},
        {"multiple=yes:choiceType=2:default=2,0:name0=a:name1=b:name2=c",
         true,
         "- Dashed List",
         {"a", "b", "c"},
         {0, 2},
         "Edit 3 Options"},
        {"multiple=T:choiceType=x:default=0:name0=a", true, "Custom Separator", {"a"}, {0}, "Edit 1 Option"},
        {"multiple=1:choiceType=7:default=0:name0=a", true, "Custom Separator", {"a"}, {0}, "Edit 1 Option"},
        {"multiple=no:choiceType=1:default=1:name0=a:name1=b",
         false,
         "Custom Separator",
         {"a", "b"},
         {1},
         "Edit 2 Options"},
        {"multiple=:default=0:name0=a:name2=c", false, "Custom Separator", {"a"}, {0}, "Edit 1 Option"},
        {"default=0:name0=:name1=b", false, "Custom Separator", {"", "b"}, {0}, "Edit 2 Options"},
        // Multiple choice drops numbers naming no option and pieces that are none.
        {"multiple=1:default=0,,5,2:name0=a:name1=b:name2=c",
         true,
         "Custom Separator",
         {"a", "b", "c"},
         {0, 2},
         "Edit 3 Options"},
        {"multiple=1:default=:name0=a", true, "Custom Separator", {"a"}, {}, "Edit 1 Option"},
        // Single choice keeps a number naming no option; text or a negative number is no default.
        {"default=7:name0=a:name1=b:name2=c", false, "Custom Separator", {"a", "b", "c"}, {7}, "Edit 3 Options"},
        {"default=x:name0=a", false, "Custom Separator", {"a"}, {}, "Edit 1 Option"},
        {"default=-1:name0=a", false, "Custom Separator", {"a"}, {}, "Edit 1 Option"},
        {"default=1", false, "Custom Separator", {}, {}, "Edit 0 Options"},
    };
    // Every row gets a fresh snippet, and the sheet is dismissed at the end so the next
    // openOptions starts from a closed frame.
    for (const Case &c : cases) {
        Snippet *snippet = plainSnippet(QStringLiteral("%options:") + c.arguments + QStringLiteral(":options%"));
        OptionsMacroEditorView *editor = openOptions(snippet);
        ASSERT_NE(editor, nullptr);
        // Streamed into each expectation so that a failure names the argument string of its row.
        const std::string which = c.arguments.toStdString();
        EXPECT_EQ(editor->isMultipleChoice(), c.multiple) << which;
        EXPECT_EQ(editor->typePicker()->currentText(), c.type) << which;
        EXPECT_EQ(editor->options(), c.options) << which;
        EXPECT_EQ(editor->defaultOptionIndexes(), c.defaults) << which;
        EXPECT_TRUE(editor->editOptionsLink()->text().startsWith(c.link)) << which;
        // Loading writes nothing back.
        EXPECT_FALSE(editor->macroHasChanged()) << which;
        dismissSheet();
    }
}

// With no separator argument the editor still shows ", ". The width is the text width plus a
// padding that the test pins exactly: 28 for ", " and 30 for " and ".
TEST_F(OptionsMacroEditorTest, TheSeparatorFieldFitsItsText)
{
    Snippet *snippet = plainSnippet(QStringLiteral("%options:multiple=1:default=0:name0=a:name1=b:options%"));
    OptionsMacroEditorView *absent = openOptions(snippet);
    EXPECT_EQ(absent->separator(), QStringLiteral(", "));
    dismissSheet();
    snippet = plainSnippet(QStringLiteral("%options:multiple=1:separator=, :default=0:name0=a:name1=b:options%"));
    OptionsMacroEditorView *editor = openOptions(snippet);
    EXPECT_EQ(editor->separator(), QStringLiteral(", "));
    EXPECT_EQ(editor->separatorFieldWidth(), textWidth(QStringLiteral(", ")) + 28);
    typeSeparator(editor, QStringLiteral(" and "));
    EXPECT_EQ(editor->separatorFieldWidth(), textWidth(QStringLiteral(" and ")) + 30);
    EXPECT_EQ(argumentOf(editor->macroString(), "separator"), QStringLiteral(" and "));
    EXPECT_TRUE(editor->macroHasChanged());
    // Typing the loaded ", " back clears the changed flag, so the flag follows the current string,
    // not the fact that an edit happened.
    typeSeparator(editor, QStringLiteral(", "));
    EXPECT_FALSE(editor->macroHasChanged()) << editor->macroString().toStdString();
}

// Drives each control in turn, then checks the whole written string and that Save puts it into the
// snippet behind the "Size: " prefix.
TEST_F(OptionsMacroEditorTest, EveryControlWritesItsArgumentsAndSavingPutsTheMacroIntoTheSnippet)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Size: ") + kTemplate);
    OptionsMacroEditorView *editor = openOptions(snippet);

    // Turning multiple choice on writes "multiple=1" as the first argument and reveals both the
    // type picker and the separator field.
    editor->multipleChoiceToggle()->click();
    EXPECT_TRUE(editor->macroString().startsWith(QStringLiteral("%options:multiple=1:")));
    EXPECT_TRUE(editor->typePicker()->isVisible());
    EXPECT_TRUE(editor->separatorField()->isVisible());
    // Picker index 1 writes choiceType=1 and hides the separator field; going back to index 0
    // shows the field again so a separator can be typed.
    editor->typePicker()->setCurrentIndex(1);
    EXPECT_EQ(argumentOf(editor->macroString(), "choiceType"), QStringLiteral("1"));
    EXPECT_FALSE(editor->separatorField()->isVisible());
    editor->typePicker()->setCurrentIndex(0);
    typeSeparator(editor, QStringLiteral(" / "));
    typeInto(editor->labelSection()->labelField(), QStringLiteral("Size"));

    // On the list: rename, add, mark and remove.
    editor->editOptionsLink()->click();
    ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
    OptionsListView *list = editor->optionsList();
    // Trace: renaming gives Small, option 2. Two adds make four rows, named Large and Huge.
    // makeDefault(2) adds Large to the default {0}. Removing row 1 drops "option 2", so the list
    // is Small, Large, Huge and the defaults shift from {0, 2} to {0, 1}.
    list->model()->setData(list->model()->index(0), QStringLiteral("Small"));
    list->add();
    list->add();
    list->model()->setData(list->model()->index(2), QStringLiteral("Large"));
    list->model()->setData(list->model()->index(3), QStringLiteral("Huge"));
    list->makeDefault(2);
    list->setSelectedOptionIndex(1);
    list->remove(1);
    EXPECT_EQ(argumentOf(editor->macroString(), "name1"), QStringLiteral("option 2")); // nothing written yet
    // Leaving the list is the step that writes its rows and defaults into the macro string.
    list->backRequested();
    EXPECT_TRUE(waitUntil([&] { return !editor->showsOptionsList(); }));
    EXPECT_TRUE(editor->editOptionsLink()->text().startsWith(QStringLiteral("Edit 3 Options")));

    const QString written = editor->macroString();
    const QList<std::pair<QString, QString>> expected{
        {"name", "Size"},   {"multiple", "1"}, {"choiceType", "0"}, {"separator", " / "}, {"name0", "Small"},
        {"name1", "Large"}, {"name2", "Huge"}, {"name3", "<none>"}, {"default", "0,1"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(argumentOf(written, key), value) << key.toStdString();
    // Saving replaces only the macro text in the snippet; the "Size: " prefix before it stays.
    editor->commandBar()->saveButton()->click();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Size: ") + written);
}

TEST_F(OptionsMacroEditorTest, SingleChoiceKeepsTheLowestDefault)
{
    Snippet *snippet
        = plainSnippet(QStringLiteral("%options:multiple=1:default=0,2,3:name0=a:name1=b:name2=c:name3=d:options%"));
    OptionsMacroEditorView *editor = openOptions(snippet);
    // Turning multiple off keeps only the lowest of 0, 2 and 3 as the single default, and writes
    // "multiple=0".
    editor->multipleChoiceToggle()->click();
    EXPECT_EQ(argumentOf(editor->macroString(), "multiple"), QStringLiteral("0"));
    EXPECT_EQ(argumentOf(editor->macroString(), "default"), QStringLiteral("0"));
    EXPECT_EQ(editor->defaultOptionIndexes(), Indexes{0});
    // Turning it on and off again leaves "multiple" in the string: still changed.
    editor->multipleChoiceToggle()->click();
    editor->multipleChoiceToggle()->click();
    EXPECT_TRUE(editor->macroHasChanged());
}

// Trace with default 1 ("b"): remove(0) drops "a" and moves the default to 0; remove(3) drops "e"
// and remove(2) drops "d". What is left is b, c with the default still on "b", and the old slots
// name2 to name4 are gone.
TEST_F(OptionsMacroEditorTest, RemovingAnOptionKeepsTheDefaultOnItsOption)
{
    Snippet *snippet
        = plainSnippet(QStringLiteral("%options:default=1:name0=a:name1=b:name2=c:name3=d:name4=e:options%"));
    OptionsMacroEditorView *editor = openOptions(snippet);
    editor->editOptionsLink()->click();
    ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
    editor->optionsList()->remove(0);
    editor->optionsList()->remove(3);
    editor->optionsList()->remove(2);
    // Writes the list's changes into the macro, like the back button does.
    editor->leaveOptionsList();
    const QString written = editor->macroString();
    EXPECT_EQ(argumentOf(written, "default"), QStringLiteral("0"));
    EXPECT_EQ(argumentOf(written, "name0"), QStringLiteral("b"));
    EXPECT_EQ(argumentOf(written, "name1"), QStringLiteral("c"));
    EXPECT_EQ(argumentOf(written, "name2"), QStringLiteral("<none>"));
    EXPECT_EQ(argumentOf(written, "name3"), QStringLiteral("<none>"));
    EXPECT_EQ(argumentOf(written, "name4"), QStringLiteral("<none>"));
    // Removing the default itself leaves the argument as it was in single choice.
    editor->editOptionsLink()->click();
    ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
    editor->optionsList()->remove(0);
    editor->leaveOptionsList();
    EXPECT_EQ(editor->defaultOptionIndexes(), Indexes{});
    EXPECT_EQ(argumentOf(editor->macroString(), "name0"), QStringLiteral("c"));
}

// Two snippets carry the same label, so the button offers to save both and saving rewrites both of
// them; the macro labelled "Color" is left exactly as it was.
TEST_F(OptionsMacroEditorTest, SavingByLabelRewritesTheOptionsMacrosThatCarryIt)
{
    const QString size = QStringLiteral("%options:name=Size:default=0:name0=S:name1=M:options%");
    Snippet *first = plainSnippet(size);
    Snippet *second = plainSnippet(QStringLiteral("x ") + size);
    Snippet *other = plainSnippet(QStringLiteral("%options:name=Color:default=0:name0=red:options%"));
    OptionsMacroEditorView *editor = openOptions(first);
    EXPECT_EQ(editor->commandBar()->saveButton()->text(), QStringLiteral("Save all 2 macros"));
    editor->multipleChoiceToggle()->click();
    const QString written = editor->macroString();
    editor->commandBar()->saveButton()->click();
    EXPECT_EQ(first->plainText(), written);
    EXPECT_EQ(second->plainText(), QStringLiteral("x ") + written);
    EXPECT_EQ(other->plainText(), QStringLiteral("%options:name=Color:default=0:name0=red:options%"));
}

TEST_F(OptionsMacroEditorTest, TheBackButtonLeavesTheListWithItsChanges)
{
    Snippet *snippet = plainSnippet(kTemplate);
    OptionsMacroEditorView *editor = openOptions(snippet);
    QTest::mouseClick(editor->editOptionsLink(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
    editor->optionsList()->makeDefault(1);
    // There is no direct accessor for the back button here, so it is found among the list's tool
    // buttons by its accessible name "Back".
    QToolButton *back = nullptr;
    for (QToolButton *button : editor->optionsList()->findChildren<QToolButton *>()) {
        if (button->accessibleName() == QStringLiteral("Back"))
            back = button;
    }
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !editor->showsOptionsList(); }));
    EXPECT_TRUE(editor->editOptionsLink()->isVisible());
    // The default set on the list page reaches the macro string only because the back button left
    // the page.
    EXPECT_EQ(argumentOf(editor->macroString(), "default"), QStringLiteral("1"));
}
