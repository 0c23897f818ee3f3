/*
 * Tests MacroInterpreter::processMacros in two modes. In text mode, each TextModeCase sets a plain
 * document, the kinds to skip and the picker flag. It then checks the expanded text and the
 * result's action names, parts, cursor range, input macro types and key combinations. In
 * attachment mode the macros become chips held in character formats, which a helper reads back in
 * document order. FixedDates pins locale, zone and now, so a short date formats as 1/8/25; the
 * stage sets stand for separate passes over the same text.
 */
#include "CaseName.h"
#include "FixedDates.h"
#include "Printers.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Returns a skip set of every kind in declaration order except the handled ones, so
// allKindsBut({MacroType::date}) leaves only dates to be processed.
QSet<MacroType> allKindsBut(std::initializer_list<MacroType> handled)
{
    QSet<MacroType> skip;
    for (MacroType type : MacroTypes::declarationOrder)
        skip.insert(type);
    for (MacroType type : handled)
        skip.remove(type);
    return skip;
}

// Empty skip set: every kind is handled in one pass.
const QSet<MacroType> kNone;
// Only dates are handled: dates without a picker are formatted, while pickers, fields and options
// stay in the text.
const QSet<MacroType> kFirstStage = allKindsBut({MacroType::date});
// As the rows expect, a date skipped here is removed from the text, while a skipped cursor stays
// as text.
const QSet<MacroType> kActionsStage{MacroType::textField, MacroType::options, MacroType::snippet, MacroType::date,
                                    MacroType::cursor};
// Only the cursor is handled.
const QSet<MacroType> kCursorStage = allKindsBut({MacroType::cursor});

// One row: the input text, the kinds to skip and the picker flag, followed by everything expected
// afterwards.
struct TextModeCase {
    const char *name;
    QString text;
    QSet<MacroType> skip;
    bool expandDatePickers;
    QString expectedText;
    // Action names are listed from the end of the text backwards: in the first row the clipboard,
    // at 2 in "ABC", comes before the tab at 1.
    QStringList expectedActions;
    // Each part is a position in the finished text and the length of text after it, up to the next
    // action or the end: {2, 1} is the clipboard at 2 followed by "C".
    QList<TextRange> expectedParts;
    // Where the cursor macro was removed, and its length, 8 for "%cursor%".
    std::optional<TextRange> expectedCursor;
    QList<MacroType> expectedInputs;
    // Key combinations keyed by their index in the action list, so for adjacent combinations index
    // 0 is the later one in the text.
    QMap<qsizetype, KeyCombination> expectedCombinations;
};

class TextModeTest : public ::testing::TestWithParam<TextModeCase>
{
protected:
    // Each row formats dates at the same fixed time and place, and the environment is reset when
    // the fixture is destroyed.
    FixedDates dates;
};

TEST_P(TextModeTest, expandsTextActionsPartsAndCursor)
{
    const TextModeCase &row = GetParam();
    QTextDocument document;
    document.setPlainText(row.text);
    // No given attributes, text mode, and the row's skip set and picker flag.
    const MacroProcessingResult result = MacroInterpreter::shared().processMacros(
        document, std::nullopt, false, row.skip, row.expandDatePickers, false);

    // The result points at the document it was given, so expansion happens in place.
    EXPECT_EQ(result.text, &document);
    EXPECT_EQ(document.toPlainText(), row.expectedText);
    EXPECT_EQ(result.specialKeyTypes, row.expectedActions);
    EXPECT_EQ(result.rangeOfSpecialKeys, row.expectedParts);
    EXPECT_EQ(result.cursorRange, row.expectedCursor);
    EXPECT_EQ(result.inputMacroTypes, row.expectedInputs);
    EXPECT_EQ(result.combiKeys, row.expectedCombinations);
    // Text mode never makes a cursor chip.
    EXPECT_FALSE(result.cursorAttachmentMade);
}

// With showPicker=1 the first stage leaves this date in place and lists it among the input types;
// kShortDate, with showPicker=0, is formatted there instead.
const QString kPickerDate = QStringLiteral("%date:dateLength=short:timeLength=none:showPicker=1:date%");
const QString kShortDate = QStringLiteral("%date:dateLength=short:timeLength=none:showPicker=0:date%");
// The title-pass rows show this field's label, Name, not its default.
const QString kField = QStringLiteral("%textfield:name=Name:default=Sir:textfield%");
// In the first-stage row the input types come out as options, date, text field: the reverse of
// their order in the text.
const QString kOptions = QStringLiteral("%options:name=Size:default=0:name0=S:options%");

// Named keys that are not known, such as enter here, are dropped with no action, and an unreadable
// code drops the macro too. A code of 0 is a real key and an empty code presses nothing, yet a key
// macro with no arguments still yields a combination of 0 and 0. In the cursor-stage row the two
// "%cursor%" matches share a '%': removing the later one leaves "%cursor", where the earlier range
// no longer fits. In the overlapping-actions row the one part, at 27, is the end of the
// 27-character text.
INSTANTIATE_TEST_SUITE_P(
    ExpansionPass, TextModeTest,
    ::testing::Values(
        TextModeCase{"key and clipboard split the text into parts",
                     QStringLiteral("A%specialKey:value=tab:specialKey%B%clipboard%C"),
                     kNone,
                     false,
                     QStringLiteral("ABC"),
                     {QStringLiteral("clipboard"), QStringLiteral("tab")},
                     {{2, 1}, {1, 1}},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"named key",
                     QStringLiteral("%specialKey:value=space:specialKey%"),
                     kNone,
                     false,
                     QString(),
                     {QStringLiteral("space")},
                     {{0, 0}},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"unknown named key is dropped",
                     QStringLiteral("a%specialKey:value=enter:specialKey%b"),
                     kNone,
                     false,
                     QStringLiteral("ab"),
                     {},
                     {},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"key combination",
                     QStringLiteral("%specialKey:code=36:modFlags=1048576:specialKey%x"),
                     kNone,
                     false,
                     QStringLiteral("x"),
                     {QStringLiteral("combi")},
                     {{0, 1}},
                     std::nullopt,
                     {},
                     {{0, KeyCombination{36, 1048576}}}},
        TextModeCase{"key combination with the code 0 of the A key",
                     QStringLiteral("x%specialKey:code=0:modFlags=0:value=:specialKey%y"),
                     kNone,
                     false,
                     QStringLiteral("xy"),
                     {QStringLiteral("combi")},
                     {{1, 1}},
                     std::nullopt,
                     {},
                     {{0, KeyCombination{0, 0}}}},
        TextModeCase{"key combination without a key presses nothing",
                     QStringLiteral("x%specialKey:code=:modFlags=0:value=:specialKey%y"),
                     kNone,
                     false,
                     QStringLiteral("xy"),
                     {},
                     {},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"unreadable key combination is dropped",
                     QStringLiteral("%specialKey:code=abc:specialKey%"),
                     kNone,
                     false,
                     QString(),
                     {},
                     {},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"key macro without arguments presses nothing in particular",
                     QStringLiteral("%specialKey:specialKey%"),
                     kNone,
                     false,
                     QString(),
                     {QStringLiteral("combi")},
                     {{0, 0}},
                     std::nullopt,
                     {},
                     {{0, KeyCombination{0, 0}}}},
        // Adjacent combinations share a position; both keep their keys.
        TextModeCase{
            "adjacent key combinations keep both",
            QStringLiteral(
                "a%specialKey:code=0:modFlags=1048576:specialKey%%specialKey:code=9:modFlags=1048576:specialKey%b"),
            kNone,
            false,
            QStringLiteral("ab"),
            {QStringLiteral("combi"), QStringLiteral("combi")},
            {{1, 1}, {1, 0}},
            std::nullopt,
            {},
            {{0, KeyCombination{9, 1048576}}, {1, KeyCombination{0, 1048576}}}},
        TextModeCase{"clipboard as plain text",
                     QStringLiteral("%clipboard:pasteText=1:clipboard%"),
                     kNone,
                     false,
                     QString(),
                     {QStringLiteral("clipboardText")},
                     {{0, 0}},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"clipboard with pasteText off",
                     QStringLiteral("%clipboard:pasteText=0:clipboard%"),
                     kNone,
                     false,
                     QString(),
                     {QStringLiteral("clipboard")},
                     {{0, 0}},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"selection",
                     QStringLiteral("x%selection%"),
                     kNone,
                     false,
                     QStringLiteral("x"),
                     {QStringLiteral("selectionText")},
                     {{1, 0}},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"first stage keeps pickers and fill-ins",
                     kField + kPickerDate + kOptions,
                     kFirstStage,
                     false,
                     kField + kPickerDate + kOptions,
                     {},
                     {},
                     std::nullopt,
                     {MacroType::options, MacroType::date, MacroType::textField},
                     {}},
        TextModeCase{"first stage formats dates without a picker",
                     QStringLiteral("on ") + kShortDate,
                     kFirstStage,
                     false,
                     QStringLiteral("on 1/8/25"),
                     {},
                     {},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"a stage that skips dates drops them",
                     QStringLiteral("a") + kPickerDate + QStringLiteral("b"),
                     kActionsStage,
                     false,
                     QStringLiteral("ab"),
                     {},
                     {},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"title pass",
                     QStringLiteral("Dear ") + kField,
                     kNone,
                     true,
                     QStringLiteral("Dear Name"),
                     {},
                     {},
                     std::nullopt,
                     {MacroType::textField},
                     {}},
        TextModeCase{"title pass with an empty label",
                     QStringLiteral("Dear %textfield:name=:default=Sir:textfield%"),
                     kNone,
                     true,
                     QStringLiteral("Dear "),
                     {},
                     {},
                     std::nullopt,
                     {MacroType::textField},
                     {}},
        TextModeCase{"title pass shows the nested abbreviation",
                     QStringLiteral("%snippet:abbreviation=sig:snippet%"),
                     kNone,
                     true,
                     QStringLiteral("sig"),
                     {},
                     {},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"text field without name or default stays",
                     QStringLiteral("%textfield:x=1:textfield%"),
                     kNone,
                     true,
                     QStringLiteral("%textfield:x=1:textfield%"),
                     {},
                     {},
                     std::nullopt,
                     {MacroType::textField},
                     {}},
        TextModeCase{"two cursors: the first in the text wins",
                     QStringLiteral("a%cursor%b%cursor%c"),
                     kNone,
                     false,
                     QStringLiteral("abc"),
                     {},
                     {},
                     TextRange{1, 8},
                     {},
                     {}},
        TextModeCase{"overlapping cursors: the range that no longer fits is skipped",
                     QStringLiteral("%cursor%cursor%"),
                     kCursorStage,
                     false,
                     QStringLiteral("%cursor"),
                     {},
                     {},
                     TextRange{7, 8},
                     {},
                     {}},
        TextModeCase{"cursor stays in the actions stage",
                     QStringLiteral("a%cursor%b%specialKey:value=return:specialKey%c"),
                     kActionsStage,
                     false,
                     QStringLiteral("a%cursor%bc"),
                     {QStringLiteral("return")},
                     {{10, 1}},
                     std::nullopt,
                     {},
                     {}},
        // Parts are positions in the finished text, whatever else the pass changed before them.
        TextModeCase{"cursor before an action in one pass",
                     QStringLiteral("a%cursor%b%specialKey:value=tab:specialKey%c"),
                     kNone,
                     false,
                     QStringLiteral("abc"),
                     {QStringLiteral("tab")},
                     {{2, 1}},
                     TextRange{1, 8},
                     {},
                     {}},
        TextModeCase{"date before an action in one pass",
                     kShortDate + QStringLiteral("%selection%!"),
                     kNone,
                     false,
                     QStringLiteral("1/8/25!"),
                     {QStringLiteral("selectionText")},
                     {{6, 1}},
                     std::nullopt,
                     {},
                     {}},
        TextModeCase{"overlapping actions stay inside the text",
                     QStringLiteral("%cursor%cursor%specialKey:code=1:specialKey%specialKey:code=2:specialKey%"),
                     allKindsBut({MacroType::cursor, MacroType::key}),
                     false,
                     QStringLiteral("pecialKey:code=1:specialKey"),
                     {QStringLiteral("combi")},
                     {{27, 0}},
                     TextRange{0, 8},
                     {},
                     {{0, KeyCombination{2, 0}}}},
        // The cursor's closing '%' opens the key macro: removing the cursor
        // takes the place the key's action was met at with it.
        TextModeCase{"an action inside a later edit moves to its start",
                     QStringLiteral("%cursor%specialKey:code=1:specialKey%x"),
                     allKindsBut({MacroType::cursor, MacroType::key}),
                     false,
                     QString(),
                     {QStringLiteral("combi")},
                     {{0, 0}},
                     TextRange{0, 8},
                     {},
                     {{0, KeyCombination{1, 0}}}},
        TextModeCase{"multi-line values",
                     QStringLiteral("x\n%textfield:name=a(!(colon)!)b:textfield%\ny"),
                     kNone,
                     true,
                     QStringLiteral("x\na:b\ny"),
                     {},
                     {},
                     std::nullopt,
                     {MacroType::textField},
                     {}}),
    CaseName());

// Replacing a bold macro keeps it bold: "Name" takes the places 6 to 9, so the format read at 8
// lies inside it.
TEST(MacroExpansionTest, replacementsKeepTheFormatOfTheMacro)
{
    FixedDates dates;
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("plain "));
    cursor.insertText(QStringLiteral("%textfield:name=Name:textfield%"), bold);
    // Title pass on, so the field becomes its label, Name.
    MacroInterpreter::shared().processMacros(document, std::nullopt, false, kNone, true, false);
    ASSERT_EQ(document.toPlainText(), QStringLiteral("plain Name"));
    QTextCursor check(&document);
    check.setPosition(8);
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);
}

class AttachmentModeTest : public ::testing::Test
{
protected:
    FixedDates dates;

    // Collects every fragment whose character format carries a chip, with its position, in
    // document order.
    static QList<std::pair<int, std::shared_ptr<MacroTextAttachment>>> chips(const QTextDocument &document)
    {
        QList<std::pair<int, std::shared_ptr<MacroTextAttachment>>> found;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (auto chip = MacroTextAttachment::fromFormat(it.fragment().charFormat()))
                    found.append({it.fragment().position(), chip});
            }
        }
        return found;
    }
};

TEST_F(AttachmentModeTest, makesOneChipPerMacroAndOnlyTheLastCursor)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("a%cursor%b%textfield:name=N:textfield%c%cursor%"));
    // Attachment mode with the last argument set; the text-field chip allows interaction in this
    // call.
    const MacroProcessingResult result
        = MacroInterpreter::shared().processMacros(document, std::nullopt, true, kNone, false, true);
    // In attachment mode no actions or inputs are collected; the flag reports that a cursor chip
    // was made.
    EXPECT_TRUE(result.cursorAttachmentMade);
    EXPECT_TRUE(result.specialKeyTypes.isEmpty());
    EXPECT_TRUE(result.inputMacroTypes.isEmpty());
    // Only the last cursor and the text field become chips, each an object replacement character;
    // the first cursor stays as text.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a%cursor%b\uFFFCc\uFFFC"));

    const auto made = chips(document);
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0].second->type(), MacroType::textField);
    EXPECT_EQ(made[0].second->macroString(), QStringLiteral("%textfield:name=N:textfield%"));
    EXPECT_EQ(made[0].second->label(), QStringLiteral("N"));
    EXPECT_TRUE(made[0].second->interactionAllowed());
    // The interactive text-field chip carries the pointing-hand property; the cursor chip below
    // lacks it.
    EXPECT_TRUE(made[0].second->attributes().boolProperty(MacroTextAttachment::pointingHandCursorProperty));
    EXPECT_EQ(made[1].second->type(), MacroType::cursor);
    EXPECT_FALSE(made[1].second->attributes().hasProperty(MacroTextAttachment::pointingHandCursorProperty));
    // The description wraps the chip's macro string in the class name.
    EXPECT_EQ(made[1].second->description(), QStringLiteral("<MacroTextAttachment: macroString: %cursor%>"));
}

TEST_F(AttachmentModeTest, givenAttributesServeOnlyTheChipNearestTheEnd)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // The clipboard macro is italic, the selection macro after it plain.
    cursor.insertText(QStringLiteral("%clipboard%"), italic);
    cursor.insertText(QStringLiteral(" and %selection%"), QTextCharFormat());
    QTextCharFormat given;
    given.setFontPointSize(30);
    // Given attributes of size 30, attachment mode, with the last argument off.
    MacroInterpreter::shared().processMacros(document, given, true, kNone, false, false);

    const auto made = chips(document);
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[1].second->type(), MacroType::selection);
    // Only the chip nearest the end takes the given size.
    EXPECT_EQ(made[1].second->attributes().fontPointSize(), 30);
    EXPECT_FALSE(made[1].second->interactionAllowed());
    EXPECT_TRUE(made[0].second->attributes().fontItalic());
    // The earlier chip keeps the italic of its own macro text instead.
    EXPECT_NE(made[0].second->attributes().fontPointSize(), 30);
}

TEST_F(AttachmentModeTest, chipPreviewIsComputedOnceUntilCleared)
{
    QTextDocument document;
    // The default is empty, so the preview falls back to the label.
    document.setPlainText(QStringLiteral("%textfield:name=Customer:default=:textfield%"));
    MacroInterpreter::shared().processMacros(document, std::nullopt, true, kNone, false, true);
    const auto made = chips(document);
    ASSERT_EQ(made.size(), 1);
    const auto chip = made[0].second;
    EXPECT_EQ(chip->previewValue(), QStringLiteral("Customer"));
    EXPECT_EQ(chip->label(), QStringLiteral("Customer"));
    // Changing the macro string leaves the cached preview alone; it stays Customer until cleared.
    chip->setMacroString(QStringLiteral("%textfield:name=Company:default=:textfield%"));
    EXPECT_EQ(chip->previewValue(), QStringLiteral("Customer"));
    // Clearing makes the next call recompute the preview from the current macro string.
    chip->clearPreviewValue();
    EXPECT_EQ(chip->previewValue(), QStringLiteral("Company"));
    // A label saved by label must find the macro under its current name.
    EXPECT_EQ(chip->label(), QStringLiteral("Company")) << "the label follows the macro string";
}

} // namespace
