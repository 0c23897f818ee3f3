// The date macro editor in the frame: loading, every control, the live
// example and saving into the snippet.

#include "MacroArgument.h"
#include "MacroEditorTestSupport.h"
#include "macroeditors/CustomDateFormatEditor.h"
#include "macroeditors/DateAndTimeMacroEditorView.h"
#include "macroeditors/Int64SpinBox.h"
#include "macroeditors/PopoverTip.h"
#include "macros/DateTokenCatalogue.h"
#include "macros/MacroInterpreter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

namespace {

// Baseline macro shared by several tests: short date and time styles, a zero offset in days and
// the picker off. A sheet opened on it starts unchanged with Save disabled, so any later
// expectation reflects only the steps a test takes.
const QString kShortDate
    = QStringLiteral("%date:dateLength=short:timeLength=short:math=0:mathType=days:showPicker=0:date%");

// Renders a macro with the shared interpreter at the catalogue's fixed example date, independently
// of the editor. Tests compare the editor's example label against this, so the label passes only
// if the editor renders with the same date and arguments.
QString exampleFor(const QString &macroString)
{
    return MacroInterpreter::shared().dateString(macroString, DateTokenCatalogue::exampleDate(), true);
}

// Selects a combo box item by its visible title. findText returns -1 for a title the box lacks,
// and setCurrentIndex(-1) clears the selection instead of failing. A misspelt title therefore
// surfaces as a later expectation failing, not here.
void choose(QComboBox *picker, const QString &title)
{
    picker->setCurrentIndex(picker->findText(title));
}

} // namespace

// Adds date-editor helpers to MacroEditorTest, whose openChip, frame, editorOf, plainSnippet and
// dismissSheet every test here relies on.
class DateAndTimeMacroEditorTest : public MacroEditorTest
{
protected:
    // Opens the chip at index in the snippet, then returns the date editor the frame now hosts.
    // Tests that go on to use the editor assert it is non-null first.
    DateAndTimeMacroEditorView *openDate(Snippet *snippet, int index = 0)
    {
        openChip(snippet, index);
        return editorOf<DateAndTimeMacroEditorView>(frame());
    }
    // Replaces the offset by typing, not by setValue, so the spin box handles it as user input.
    static void typeValue(DateAndTimeMacroEditorView *editor, const QString &text)
    {
        // The Int64SpinBox is edited through its inner QLineEdit, found as its first QLineEdit
        // child.
        QLineEdit *line = editor->mathValueField()->findChild<QLineEdit *>();
        // Selecting everything first makes the keystrokes overwrite the old value instead of being
        // inserted into it.
        line->selectAll();
        QTest::keyClicks(line, text);
    }
};

// Each row opens a fresh snippet holding one macro and checks every control, plus whether loading
// rewrote the macro. The rows cover missing arguments, a signed, fractional or empty offset, a
// length no picker offers, the 64-bit minimum, and units the engine does not know.
TEST_F(DateAndTimeMacroEditorTest, LoadsWhatTheMacroSaysAndLeavesTheRestAsItWas)
{
    struct Case {
        QString macro;
        QString dateFormat, timeFormat, mathType, mathTitle;
        qint64 math;
        bool picker;
        // Only the "+3" row expects true: the value loads as 3 and is written back without the
        // sign. Rows whose values are already in the written form expect false.
        bool changed; // loading wrote a value back in its own form
    };
    // A negative offset shows the title "Subtract", as in the -3 hours row and the minimum row,
    // where the field holds numeric_limits<qint64>::min() exactly. The "3.5" and empty "math="
    // rows expect the offset at 0 in Days.
    const QList<Case> cases{
        {kShortDate, "Short", "Short", "Days", "Add", 0, false, false},
        // Without "math" and "mathType" the formats load as the engine expands them.
        {QStringLiteral("%date:dateLength=long:timeLength=full:showPicker=1:date%"), "Long", "Full", "Days", "Add", 0,
         true, false},
        {QStringLiteral("%date:dateLength=medium:timeLength=none:math=-3:mathType=hours:date%"), "Medium", "None",
         "Hours", "Subtract", -3, false, false},
        // Loading writes back only a value read in another form.
        {QStringLiteral("%date:dateLength=medium:timeLength=none:math=+3:mathType=years:date%"), "Medium", "None",
         "Years", "Add", 3, false, true},
        {QStringLiteral("%date:dateLength=medium:timeLength=none:math=3.5:mathType=years:date%"), "None", "None",
         "Days", "Add", 0, false, false},
        {QStringLiteral("%date:dateLength=short:timeLength=none:math=:mathType=years:date%"), "None", "None", "Days",
         "Add", 0, false, false},
        // A length typed by hand that no picker offers leaves that picker alone.
        {QStringLiteral("%date:dateLength=huge:timeLength=long:math=1:mathType=days:date%"), "None", "Long", "Days",
         "Add", 1, false, false},
        {QStringLiteral("%date:dateLength=short:timeLength=none:math=-9223372036854775808:mathType=seconds:date%"),
         "Short", "None", "Seconds", "Subtract", std::numeric_limits<qint64>::min(), false, false},
        // An offset without a unit the engine knows adds nothing, and the sheet says so.
        {QStringLiteral("%date:dateLength=short:timeLength=none:math=5:date%"), "Short", "None", "Days", "Add", 0,
         false, false},
        {QStringLiteral("%date:dateLength=short:timeLength=none:math=5:mathType=weeks:date%"), "Short", "None", "Days",
         "Add", 0, false, false},
    };
    // Every iteration ends with dismissSheet, so the next openDate starts from a closed sheet. The
    // macro text is streamed into each failure to identify the row.
    for (const Case &c : cases) {
        Snippet *snippet = plainSnippet(c.macro);
        DateAndTimeMacroEditorView *editor = openDate(snippet);
        ASSERT_NE(editor, nullptr) << c.macro.toStdString();
        EXPECT_EQ(editor->dateFormatPicker()->currentText(), c.dateFormat) << c.macro.toStdString();
        EXPECT_EQ(editor->timeFormatPicker()->currentText(), c.timeFormat) << c.macro.toStdString();
        EXPECT_EQ(editor->mathTypePicker()->currentText(), c.mathType) << c.macro.toStdString();
        EXPECT_EQ(editor->mathTypeTitle()->text(), c.mathTitle) << c.macro.toStdString();
        EXPECT_EQ(editor->mathValueField()->value(), c.math) << c.macro.toStdString();
        EXPECT_EQ(editor->showPickerToggle()->isChecked(), c.picker) << c.macro.toStdString();
        EXPECT_EQ(editor->macroHasChanged(), c.changed) << c.macro.toStdString();
        // The example must match an independent rendering of what the editor now holds, including
        // any value written back on load.
        EXPECT_EQ(editor->example()->text(), exampleFor(editor->macroString()));
        dismissSheet();
    }
}

// Drives each control once: label, custom date, custom time, unit, offset and picker. It then
// checks every written argument and the snippet text after saving.
TEST_F(DateAndTimeMacroEditorTest, EveryControlWritesItsArgumentAndSavingPutsTheMacroIntoTheSnippet)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Due ") + kShortDate);
    DateAndTimeMacroEditorView *editor = openDate(snippet);
    ASSERT_NE(editor, nullptr);
    // Nothing has been edited yet, so Save starts disabled.
    EXPECT_FALSE(editor->commandBar()->saveButton()->isEnabled());
    EXPECT_EQ(editor->example()->text(), exampleFor(kShortDate));

    typeInto(editor->labelSection()->labelField(), QStringLiteral("Due"));
    // Choosing Custom for the date reveals only the date's custom editor. The time editor stays
    // hidden until its own picker is set to Custom.
    choose(editor->dateFormatPicker(), QStringLiteral("Custom"));
    EXPECT_TRUE(editor->customDateFormatEditor()->isVisible());
    EXPECT_FALSE(editor->customTimeFormatEditor()->isVisible());
    // Day, a literal ":" and the month, as the user builds them.
    CustomDateFormatEditor *custom = editor->customDateFormatEditor();
    // Inserts the first token from the custom menu. The caret is then moved to the document end,
    // so the typed ":" follows that token rather than preceding it.
    custom->dateCustomMenu()->actions().at(0)->trigger();
    TokenField *tokens = custom->dateCustomTokenField();
    tokens->setFocus();
    QTextCursor end(tokens->document());
    end.movePosition(QTextCursor::End);
    tokens->setTextCursor(end);
    QTest::keyClicks(tokens, QStringLiteral(":"));
    // A synthetic focus-out ends the typing edit before the next menu token is inserted. Another
    // test shows that typed text is turned into tokens at this point.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tokens, &leave);
    custom->dateCustomMenu()->actions().at(1)->trigger();
    choose(editor->timeFormatPicker(), QStringLiteral("Custom"));
    // Inserts a token into the time editor. The expected timeFormat below records what this action
    // writes.
    editor->customTimeFormatEditor()->dateCustomMenu()->actions().at(2)->trigger();
    choose(editor->mathTypePicker(), QStringLiteral("Months"));
    // -5000 is beyond the range the arrows step within, yet typing keeps it. A negative value
    // switches the title to "Subtract".
    typeValue(editor, QStringLiteral("-5000"));
    EXPECT_EQ(editor->mathTypeTitle()->text(), QStringLiteral("Subtract"));
    // Turning the picker on rewrites the note under the toggle.
    editor->showPickerToggle()->click();
    EXPECT_EQ(editor->showPickerNote()->text(),
              QStringLiteral("This macro will ask you for a date and time when being used."));

    // Arguments are checked one by one through argumentOf, so the test does not depend on the
    // order in which the editor writes them.
    const QString written = editor->macroString();
    const QList<std::pair<QString, QString>> expected{
        {"name", "Due"},          {"dateLength", "custom"}, {"dateFormat", "%dd%1111%MMMM"},
        {"timeLength", "custom"}, {"timeFormat", "%hh"},    {"mathType", "months"},
        {"math", "-5000"},        {"showPicker", "1"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(argumentOf(written, key), value) << key.toStdString();
    EXPECT_EQ(editor->example()->text(), exampleFor(written));
    // No other macro in the document carries the label "Due", so the button speaks of a single
    // macro.
    EXPECT_EQ(editor->commandBar()->saveButton()->text(), QStringLiteral("Save this macro"));
    editor->commandBar()->saveButton()->click();
    // Saving replaces only the chip: the leading "Due " text stays in front of the new macro
    // string.
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Due ") + written);
}

// Leaving Custom hides its editor but keeps the custom format in the macro. Turning the picker off
// writes "0" instead of dropping the argument.
TEST_F(DateAndTimeMacroEditorTest, LeavingCustomKeepsTheFormatAndThePickerOffWritesZero)
{
    Snippet *snippet = plainSnippet(QStringLiteral(
        "%date:dateLength=custom:dateFormat=%dd.%MM:timeLength=none:math=0:mathType=days:showPicker=1:date%"));
    DateAndTimeMacroEditorView *editor = openDate(snippet);
    // A macro loaded with dateLength=custom opens with the custom editor shown, holding the stored
    // format as its represented string.
    EXPECT_TRUE(editor->customDateFormatEditor()->isVisible());
    EXPECT_EQ(editor->customDateFormatEditor()->dateCustomTokenField()->representedString(), QStringLiteral("%dd.%MM"));
    choose(editor->dateFormatPicker(), QStringLiteral("Short"));
    EXPECT_FALSE(editor->customDateFormatEditor()->isVisible());
    editor->showPickerToggle()->click();
    EXPECT_EQ(argumentOf(editor->macroString(), "dateLength"), QStringLiteral("short"));
    // The custom format is still written while dateLength is "short".
    EXPECT_EQ(argumentOf(editor->macroString(), "dateFormat"), QStringLiteral("%dd.%MM"));
    EXPECT_EQ(argumentOf(editor->macroString(), "showPicker"), QStringLiteral("0"));
    EXPECT_EQ(editor->showPickerNote()->text(), QStringLiteral("This macro is based on the current date and time."));
}

// Each row opens a macro with the given lengths and checks where the components tip points, or
// that it stays hidden. When both lengths are custom, the tip anchors at the date editor only.
TEST_F(DateAndTimeMacroEditorTest, TheComponentsTipPointsAtTheFirstCustomFormatAndLeavesTheFocusThere)
{
    struct Case {
        QString lengths;
        bool pointsAtDate, pointsAtTime;
    };
    const QList<Case> cases{
        {QStringLiteral("dateLength=custom:timeLength=none"), true, false},
        {QStringLiteral("dateLength=none:timeLength=custom"), false, true},
        {QStringLiteral("dateLength=custom:timeLength=custom"), true, false}, // one tip is enough
        {QStringLiteral("dateLength=short:timeLength=short"), false, false},
    };
    for (const Case &c : cases) {
        const std::string which = c.lengths.toStdString();
        DateAndTimeMacroEditorView *editor = openDate(
            plainSnippet(QStringLiteral("%date:") + c.lengths + QStringLiteral(":math=0:mathType=days:date%")));
        // The frame must be active, since the next test shows the tip hides while another window
        // is in front.
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get())) << which;
        CustomDateFormatEditor *anchor = c.pointsAtDate ? editor->customDateFormatEditor()
            : c.pointsAtTime                                                      ? editor->customTimeFormatEditor()
                                                                                  : nullptr;
        PopoverTip *tip = editor->customFormatTip();
        // With no custom length, one round of event processing lets any pending show happen, and
        // the tip must still be hidden.
        if (!anchor) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(tip->isVisible()) << which;
            continue;
        }
        // Focusing the anchor's token field brings the tip up asynchronously, hence waitUntil.
        TokenField *typing = anchor->dateCustomTokenField();
        typing->setFocus();
        ASSERT_TRUE(waitUntil([&] { return tip->isVisible(); })) << which;
        EXPECT_EQ(tip->anchor(), anchor) << which;
        // The tip is its own top-level window, so its arrow is compared against the anchor in
        // global coordinates.
        EXPECT_TRUE(tip->isWindow());
        // The arrow touches the editor's edge within its width.
        const QRect target(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        EXPECT_GE(tip->arrowTip().x(), target.left()) << which;
        EXPECT_LE(tip->arrowTip().x(), target.right()) << which;
        EXPECT_EQ(tip->arrowTip().y(), tip->pointsUp() ? target.bottom() + 1 : target.top() - 1) << which;
        // Typing goes on in the editor.
        EXPECT_EQ(QApplication::focusWidget(), typing) << which;
        EXPECT_TRUE(m_frame->isActiveWindow()) << which;
        QTest::keyClicks(typing, QStringLiteral("x"));
        EXPECT_TRUE(typing->toPlainText().endsWith(QLatin1Char('x'))) << which;
        dismissSheet();
    }
}

// Follows one tip through its life: hidden while another window is active, moving with the frame,
// hidden without a custom format, and suppressed for good once closed by its button.
TEST_F(DateAndTimeMacroEditorTest, TheComponentsTipGoesWithItsEditorAndOnceClosedStaysClosed)
{
    const QString custom
        = QStringLiteral("%date:dateLength=custom:dateFormat=%dd:timeLength=none:math=0:mathType=days:date%");
    DateAndTimeMacroEditorView *editor = openDate(plainSnippet(custom));
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    PopoverTip *tip = editor->customFormatTip();
    ASSERT_TRUE(waitUntil([&] { return tip->isVisible(); }));

    // Another window in front: the tip does not float over it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(waitUntil([&] { return !tip->isVisible(); }));
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    ASSERT_TRUE(waitUntil([&] { return tip->isVisible(); }));

    // The window moves: the tip moves along.
    const QPoint before = tip->pos();
    // The tip must shift by exactly the frame's offset: a tip at (400, 300) is expected at (430,
    // 320).
    m_frame->move(m_frame->pos() + QPoint(30, 20));
    EXPECT_TRUE(waitUntil([&] { return tip->pos() == before + QPoint(30, 20); }));

    // No custom format, no tip.
    choose(editor->dateFormatPicker(), QStringLiteral("Short"));
    EXPECT_TRUE(waitUntil([&] { return !tip->isVisible(); }));
    choose(editor->dateFormatPicker(), QStringLiteral("Custom"));
    ASSERT_TRUE(waitUntil([&] { return tip->isVisible(); }));

    // Closing by the button hides the tip at once, so no wait is needed.
    tip->closeButton()->click();
    EXPECT_FALSE(tip->isVisible());
    dismissSheet();

    // Closed for good: not at the time format, not in the next sheet.
    editor = openDate(plainSnippet(custom));
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    choose(editor->timeFormatPicker(), QStringLiteral("Custom"));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->customFormatTip()->anchor(), editor->customDateFormatEditor());
    EXPECT_FALSE(editor->customFormatTip()->isVisible());
}

// The offset holds any qint64 and is written to the macro as typed. When the interpreter cannot
// place the result on the calendar, the example reads "Unsupported macro format" instead of a
// date.
TEST_F(DateAndTimeMacroEditorTest, OffsetsKeepAll64BitsAndAnOffsetOutOfTheCalendarSaysSo)
{
    Snippet *snippet = plainSnippet(kShortDate);
    DateAndTimeMacroEditorView *editor = openDate(snippet);
    const QString unsupported = QStringLiteral("Unsupported macro format");

    // The largest qint64 survives typing and is both written and read back unchanged.
    typeValue(editor, QStringLiteral("9223372036854775807"));
    EXPECT_EQ(argumentOf(editor->macroString(), "math"), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(editor->mathValue(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(editor->example()->text(), unsupported);
    // The message stays while the unit changes, checked for both the smallest and the largest
    // unit.
    for (const QString &unit : {QStringLiteral("Seconds"), QStringLiteral("Years")}) {
        choose(editor->mathTypePicker(), unit);
        EXPECT_EQ(editor->example()->text(), unsupported) << unit.toStdString();
    }
    // A large negative offset is written exactly as typed and is still out of range for the
    // example.
    typeValue(editor, QStringLiteral("-4294967296"));
    EXPECT_EQ(argumentOf(editor->macroString(), "math"), QStringLiteral("-4294967296"));
    EXPECT_EQ(editor->example()->text(), unsupported);

    // Back in range the example is a date again.
    typeValue(editor, QStringLiteral("2"));
    EXPECT_NE(editor->example()->text(), unsupported);
    EXPECT_EQ(editor->example()->text(), exampleFor(editor->macroString()));
}

// The offset and its unit are written together, so that what the sheet shows
// is what the macro adds once saved.
TEST_F(DateAndTimeMacroEditorTest, AnOffsetIsWrittenWithItsUnitAsTheSheetShowsIt)
{
    // This macro has an offset but no unit. The loading test shows it opens as 0 Days, so the
    // macro as stored adds nothing.
    const QString withoutUnit = QStringLiteral("%date:dateLength=short:timeLength=none:math=5:date%");
    // Seconds between the example date and the date after applyDateMath. If the math yields no
    // value, value_or supplies an invalid QDateTime, and secsTo on an invalid date returns 0, so a
    // failed calculation counts as nothing added.
    const auto addedTo = [](const QString &macroString) {
        const QDateTime example = DateTokenCatalogue::exampleDate();
        return example.secsTo(MacroInterpreter::shared().applyDateMath(macroString, example).value_or(QDateTime()));
    };
    struct Case {
        const char *change;
        std::function<void(DateAndTimeMacroEditorView *)> make;
        qint64 addedSeconds;
        QString math, mathType, title;
    };
    // Choosing Hours writes the sheet's 0, not the stored 5, together with "hours". Typing 3 in
    // the default Days adds 3*24*3600 = 259200 seconds. Stepping down from 0 gives -1 day, that is
    // -86400 seconds, and the title "Subtract".
    const Case cases[] = {
        {"unit chosen", [](DateAndTimeMacroEditorView *editor) { choose(editor->mathTypePicker(), "Hours"); }, 0, "0",
         "hours", "Add"},
        {"value typed", [](DateAndTimeMacroEditorView *editor) { typeValue(editor, QStringLiteral("3")); },
         3 * 24 * 3600, "3", "days", "Add"},
        {"value stepped down", [](DateAndTimeMacroEditorView *editor) { editor->mathValueField()->stepDown(); },
         -24 * 3600, "-1", "days", "Subtract"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        Snippet *snippet = plainSnippet(withoutUnit);
        DateAndTimeMacroEditorView *editor = openDate(snippet);
        ASSERT_NE(editor, nullptr);
        // Before any edit, the loaded macro adds no time, matching the 0 the sheet shows.
        EXPECT_EQ(addedTo(editor->macroString()), 0);
        c.make(editor);
        const QString written = editor->macroString();
        EXPECT_EQ(argumentOf(written, "math"), c.math);
        EXPECT_EQ(argumentOf(written, "mathType"), c.mathType);
        EXPECT_EQ(editor->mathTypeTitle()->text(), c.title);
        EXPECT_EQ(addedTo(written), c.addedSeconds);
        EXPECT_EQ(editor->example()->text(), exampleFor(written));
        editor->commandBar()->saveButton()->click();
        // The snippet holds only this macro, so after saving its whole text equals the written
        // macro string.
        EXPECT_EQ(snippet->plainText(), written);
        dismissSheet();
    }
}

// A custom part whose format is empty inserts nothing: the sheet says so
// under the format and keeps Save off until it holds something.
TEST_F(DateAndTimeMacroEditorTest, AnEmptyCustomFormatIsToldAndIsNotSaved)
{
    // A custom length with an empty format keeps Save disabled and shows a note under the format.
    // This holds for both the date and the time part, until a token is added or the style is
    // changed back.
    Snippet *snippet = plainSnippet(kShortDate);
    DateAndTimeMacroEditorView *editor = openDate(snippet);
    ASSERT_NE(editor, nullptr);
    QPushButton *save = editor->commandBar()->saveButton();
    CustomDateFormatEditor *custom = editor->customDateFormatEditor();
    // The note stays hidden while the date uses a style.
    EXPECT_FALSE(custom->emptyFormatNote()->isVisible());

    choose(editor->dateFormatPicker(), QStringLiteral("Custom"));
    // Switching to Custom counts as a change, yet Save is still disabled because the format is
    // empty.
    EXPECT_TRUE(editor->macroHasChanged());
    EXPECT_TRUE(custom->emptyFormatNote()->isVisible());
    EXPECT_FALSE(save->isEnabled());

    // A "%" alone begins no component: it is refused, and the format stays empty.
    TokenField *tokens = custom->dateCustomTokenField();
    tokens->setFocus();
    // A lone "%" is refused. After the focus-out that ends the edit, the editor still reports
    // itself empty.
    QTest::keyClicks(tokens, QStringLiteral("%"));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tokens, &leave);
    EXPECT_TRUE(custom->isEmpty());
    EXPECT_TRUE(custom->emptyFormatNote()->isVisible());
    EXPECT_FALSE(save->isEnabled());
    // QAbstractButton::click does nothing on a disabled button, so the snippet keeps its original
    // macro.
    save->click();
    EXPECT_EQ(snippet->plainText(), kShortDate) << "nothing saved";

    // The final saved dateFormat "%dd" shows this first menu action inserts the day token, which
    // is enough to enable Save.
    custom->dateCustomMenu()->actions().at(0)->trigger();
    EXPECT_FALSE(custom->emptyFormatNote()->isVisible());
    EXPECT_TRUE(save->isEnabled());

    // The time part too; back to a style, the empty format no longer counts.
    choose(editor->timeFormatPicker(), QStringLiteral("Custom"));
    EXPECT_TRUE(editor->customTimeFormatEditor()->emptyFormatNote()->isVisible());
    EXPECT_FALSE(save->isEnabled());
    // Back to the Medium style, the empty custom time format no longer blocks saving.
    choose(editor->timeFormatPicker(), QStringLiteral("Medium"));
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(argumentOf(snippet->plainText(), "dateFormat"), QStringLiteral("%dd"));
}

// Typing 5000 is kept, but from -1000 stepDown stays at -1000 and stepUp reaches -999. The arrows
// stop at the range's edge while typed values may exceed it.
TEST_F(DateAndTimeMacroEditorTest, TheArrowsStepWithinAThousandButTypingDoesNot)
{
    Snippet *snippet = plainSnippet(kShortDate);
    DateAndTimeMacroEditorView *editor = openDate(snippet);
    typeValue(editor, QStringLiteral("5000"));
    EXPECT_EQ(argumentOf(editor->macroString(), "math"), QStringLiteral("5000"));
    typeValue(editor, QStringLiteral("-1000"));
    editor->mathValueField()->stepDown();
    EXPECT_EQ(editor->mathValue(), -1000);
    editor->mathValueField()->stepUp();
    EXPECT_EQ(argumentOf(editor->macroString(), "math"), QStringLiteral("-999"));
}

// Two snippets carry a date macro labelled "Due". Saving rewrites both, keeping the second
// snippet's "by " prefix.
TEST_F(DateAndTimeMacroEditorTest, SavingByLabelRewritesTheDateMacrosThatCarryIt)
{
    const QString due = QStringLiteral("%date:name=Due:dateLength=short:timeLength=none:math=1:mathType=days:date%");
    Snippet *first = plainSnippet(due);
    Snippet *second = plainSnippet(QStringLiteral("by ") + due);
    DateAndTimeMacroEditorView *editor = openDate(first);
    // The button counts every macro carrying the label, here 2, before anything has changed.
    EXPECT_EQ(editor->commandBar()->saveButton()->text(), QStringLiteral("Save all 2 macros"));
    choose(editor->dateFormatPicker(), QStringLiteral("Long"));
    typeValue(editor, QStringLiteral("7"));
    const QString written = editor->macroString();
    editor->commandBar()->saveButton()->click();
    EXPECT_EQ(first->plainText(), written);
    EXPECT_EQ(second->plainText(), QStringLiteral("by ") + written);
    EXPECT_EQ(argumentOf(written, "dateLength"), QStringLiteral("long"));
    EXPECT_EQ(argumentOf(written, "math"), QStringLiteral("7"));
}

// The sheet keeps its editor from one date macro to the next: every control
// shows the new macro's own values, or its defaults where the macro has none.
TEST_F(DateAndTimeMacroEditorTest, ADateMacroOpenedAfterAnotherShowsOnlyItsOwnValues)
{
    Snippet *snippet = plainSnippet(
        QStringLiteral("%date:dateLength=custom:dateFormat=%dd.%MM.%y:timeLength=none:math=3:mathType=hours:date% "
                       "%date:dateLength=long:timeLength=full:showPicker=1:date%"));
    // openChip returns the attachment it opened, held as a shared_ptr.
    const std::shared_ptr<MacroTextAttachment> first = openChip(snippet, 0);
    ASSERT_NE(first, nullptr);
    MacroEditorBaseView &sheet = frame();
    auto *editor = editorOf<DateAndTimeMacroEditorView>(sheet);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->dateFormatPicker()->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(editor->mathValueField()->value(), 3);

    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    ASSERT_EQ(chips.size(), 2);
    // The second chip is clicked directly in the view with no modifier, as a user would do.
    view().clickChip(chips[1], Qt::NoModifier);
    // The same editor instance is reused rather than rebuilt.
    ASSERT_EQ(editorOf<DateAndTimeMacroEditorView>(sheet), editor);
    EXPECT_EQ(editor->dateFormatPicker()->currentText(), QStringLiteral("Long"));
    EXPECT_EQ(editor->timeFormatPicker()->currentText(), QStringLiteral("Full"));
    EXPECT_EQ(editor->mathTypePicker()->currentText(), QStringLiteral("Days"));
    EXPECT_EQ(editor->mathTypeTitle()->text(), QStringLiteral("Add"));
    EXPECT_EQ(editor->mathValueField()->value(), 0);
    EXPECT_TRUE(editor->showPickerToggle()->isChecked());
    // The first macro's custom format must not stay in the reused editor.
    EXPECT_TRUE(editor->customDateFormat().isEmpty());
    // Loading the second macro into the reused editor does not count as a change.
    EXPECT_FALSE(editor->macroHasChanged());
}

// A year written "%y" (as the formatter spells it) is a year token too.
TEST_F(DateAndTimeMacroEditorTest, EveryRunOfACustomFormatIsShownAsItsToken)
{
    // Splits the format into elements, a variant of tokens and other parts. Only DateToken
    // alternatives are collected, so the literal separators are skipped.
    const QList<DateTokenElement> elements
        = MacroInterpreter::shared().dateTokens(QStringLiteral("%dd.%MM.%y %yy %yyyy %YY"));
    QStringList labels;
    for (const DateTokenElement &element : elements)
        if (const auto *token = std::get_if<DateToken>(&element)) {
            // A token without a label is recorded as "raw " plus its text, so an unrecognised run
            // shows up in the list instead of vanishing.
            labels << token->label().value_or(QStringLiteral("raw ") + token->representedString());
            EXPECT_TRUE(token->displayString()) << token->representedString().toStdString();
        }
    EXPECT_EQ(labels, (QStringList{"Day", "Month", "Year", "Year", "Year", "Year"}));
    // Lower- and upper-case year spellings must display alike.
    EXPECT_EQ(*DateToken(QStringLiteral("%y")).displayString(), *DateToken(QStringLiteral("%Y")).displayString());
    EXPECT_EQ(*DateToken(QStringLiteral("%yy")).displayString(), *DateToken(QStringLiteral("%YY")).displayString());
}

// A custom format typed or imported as text ("%dd.%MM.%y") opens as its
// tokens, with Done and no change; components typed into the field are read
// as the format reads them and become tokens once the edit is over.
TEST_F(DateAndTimeMacroEditorTest, ACustomFormatWrittenAsTextShowsItsTokensAndTypedComponentsStay)
{
    Snippet *snippet = plainSnippet(
        QStringLiteral("%date:dateLength=custom:dateFormat=%dd.%MM.%y:timeLength=none:math=0:mathType=days:date%"));
    DateAndTimeMacroEditorView *editor = openDate(snippet);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->macroHasChanged());
    EXPECT_FALSE(editor->commandBar()->saveButton()->isEnabled());
    EXPECT_EQ(editor->commandBar()->closeButton()->text(), QStringLiteral("Done"));
    TokenField *tokens = editor->customDateFormatEditor()->dateCustomTokenField();
    QStringList labels;
    // objectValue is optional; an absent value is read as an empty element list.
    for (const DateTokenElement &element : tokens->objectValue().value_or(TokenField::Elements{}))
        if (const auto *token = std::get_if<DateToken>(&element))
            labels << token->label().value_or(QStringLiteral("raw ") + token->representedString());
    EXPECT_EQ(labels, (QStringList{"Day", "Month", "Year"}));
    // All three year spellings draw as tokens, while "%x" does not.
    for (const QString &year : {QStringLiteral("%y"), QStringLiteral("%yy"), QStringLiteral("%Y")})
        EXPECT_TRUE(TokenField::drawsAsToken(DateToken(year))) << year.toStdString();
    EXPECT_FALSE(TokenField::drawsAsToken(DateToken(QStringLiteral("%x"))));

    tokens->setFocus();
    tokens->selectAll();
    // Typing over the selection rewrites dateFormat at once, before the edit ends.
    QTest::keyClicks(tokens, QStringLiteral("%MM/%dd"));
    EXPECT_EQ(tokens->toPlainText().count(QLatin1Char('%')), 2) << "the typed percent signs were removed";
    EXPECT_EQ(argumentOf(editor->macroString(), "dateFormat"), QStringLiteral("%MM/%dd"));
    // Dropping focus and sending a focus-out ends the edit. The typed components then read as
    // Month and Day in typed order, and dateFormat stays as typed.
    tokens->clearFocus();
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tokens, &leave);
    labels.clear();
    for (const DateTokenElement &element : tokens->objectValue().value_or(TokenField::Elements{}))
        if (const auto *token = std::get_if<DateToken>(&element))
            labels << token->label().value_or(QString());
    EXPECT_EQ(labels, (QStringList{"Month", "Day"}));
    EXPECT_EQ(argumentOf(editor->macroString(), "dateFormat"), QStringLiteral("%MM/%dd"));
}
