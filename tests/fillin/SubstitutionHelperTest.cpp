/*
 * Tests SubstitutionHelper, which scans a snippet document into one FillInMacro record per label
 * and then builds a cut preview or a finished text from the values set on those records. A test
 * builds the model on a document, either referenced or handed over, and reads allReplacementMacros
 * in scan order. It then sets user text, dates or ticked options and calls calculatePreviewString
 * or calculateReplacementString with a MacroReplacementMode. The system clipboard and the
 * fixture's fixed time are shared state: clipboard tests set the clipboard first, and expected
 * dates follow customDateMacro and now().
 */
#include "FillInTestSupport.h"

#include <QSignalSpy>
#include <QTextCursor>

#include <gmock/gmock.h>

namespace {

// A labelled text field with a default, so a fresh record's user text starts as that default and
// the finished text shows it when nothing is typed.
const QString kCity = QStringLiteral("%textfield:name=City:default=Berlin:textfield%");
// Has no name, so each occurrence gets a record of its own instead of joining another.
const QString kUnnamed = QStringLiteral("%textfield:default=x:textfield%");
const QString kCursor = QStringLiteral("%cursor%");
const QString kClipboard = QStringLiteral("%clipboard%");
const QString kReturn = QStringLiteral("%specialKey:value=return:specialKey%");
const QString kSelection = QStringLiteral("%selection%");

using SubstitutionHelperTest = FillInTest;

// Compares records by kind, label and how many places of the snippet they cover; PrintTo lets
// gtest print a mismatch as kind, quoted label and that count.
struct RecordShape {
    MacroType type;
    QString label;
    int ranges;

    friend bool operator==(const RecordShape &, const RecordShape &) = default;
    friend void PrintTo(const RecordShape &shape, std::ostream *os)
    {
        *os << MacroTypes::rawValue(shape.type).toStdString() << " '" << shape.label.toStdString() << "' x"
            << shape.ranges;
    }
};

// Reduces the model's records, in scan order, to their shapes so a whole scan compares against one
// list.
QList<RecordShape> shapes(const SubstitutionHelper &model)
{
    QList<RecordShape> result;
    for (const auto &record : model.allReplacementMacros())
        result.append({record->type(), record->label(), int(record->rangesInSnippetString().size())});
    return result;
}

TEST_F(SubstitutionHelperTest, ScanMakesOneRecordPerLabel)
{
    struct Case {
        const char *name;
        QString text;
        // Passed on to the model by the fixture's helper; with it set, dates without a picker are
        // formatted into the text and leave no record.
        bool expandFirst;
        QList<RecordShape> records;
        bool needsFilling;
    };
    const QString pickerDate = customDateMacro(QStringLiteral(":showPicker=1"));
    // Worked example for joining: a text field and an options macro both named Size become one
    // textField record covering 2 places, its kind taken from the first. Clipboard, selection,
    // cursor and key macros each get a record but do not make the text need filling, and snippet
    // macros get none.
    const QList<Case> cases{
        {"no macros", QStringLiteral("plain"), false, {}, false},
        {"a label used twice",
         QStringLiteral("%textfield:name=Name:textfield% and %textfield:name=Name:textfield%"),
         false,
         {{MacroType::textField, "Name", 2}},
         true},
        {"unlabelled macros never merge",
         kUnnamed + kUnnamed,
         false,
         {{MacroType::textField, "", 1}, {MacroType::textField, "", 1}},
         true},
        {"a label joins across kinds",
         QStringLiteral("%textfield:name=Size:textfield% %options:name=Size:name0=S:options%"),
         false,
         {{MacroType::textField, "Size", 2}},
         true},
        {"other kinds get a record each",
         kClipboard + kSelection + kCursor + kReturn,
         false,
         {{MacroType::clipboard, "", 1},
          {MacroType::selection, "", 1},
          {MacroType::cursor, "", 1},
          {MacroType::key, "", 1}},
         false},
        {"snippet macros stay out", QStringLiteral("%snippet:abbreviation=sig:snippet%"), false, {}, false},
        {"without expansion every date is a record",
         customDateMacro() + pickerDate,
         false,
         {{MacroType::date, "", 1}, {MacroType::date, "", 1}},
         true},
        {"expansion leaves only picker dates",
         customDateMacro() + QStringLiteral(" ") + pickerDate,
         true,
         {{MacroType::date, "", 1}},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = helper(c.text, c.expandFirst);
        EXPECT_EQ(shapes(*model), c.records);
        // Text fields, options and dates make the model need filling; a scan with only other
        // kinds, or none, does not.
        EXPECT_EQ(model->containsMacrosThatNeedToBeFilledIn(), c.needsFilling);
    }
}

TEST_F(SubstitutionHelperTest, ExpansionFormatsDatesAndKeepsTheCallersText)
{
    const auto original
        = document(QStringLiteral("On ") + customDateMacro() + QStringLiteral(" %snippet:abbreviation=none:snippet%"));
    const QString before = original->toPlainText();
    // The expanding model works on its own text: the date is formatted, the snippet macro drops
    // out leaving the space before it, and the caller's document reads as before.
    SubstitutionHelper model(*original, true, std::nullopt);
    EXPECT_EQ(plain(model.snippetMacroReplacementString()), "On 2025-01-08 ");
    EXPECT_EQ(original->toPlainText(), before);
}

TEST_F(SubstitutionHelperTest, PreviewTitleFollowsTheSnippetKind)
{
    struct Case {
        std::optional<FillInSnippet> snippet;
        const char *title;
    };
    // A smart snippet is titled Prompt whatever its flag; a code snippet is titled JavaScript only
    // with the flag set, and otherwise, as with no snippet at all, Preview.
    for (const Case &c : {Case{FillInSnippet{SnippetType::smart, false, {}}, "Prompt"},
                          Case{FillInSnippet{SnippetType::code, true, {}}, "JavaScript"},
                          Case{FillInSnippet{SnippetType::code, false, {}}, "Preview"},
                          Case{FillInSnippet{SnippetType::smart, true, {}}, "Prompt"}, Case{std::nullopt, "Preview"}}) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(helper(QStringLiteral("x"), false, c.snippet)->previewTitle(), c.title);
    }
}

TEST_F(SubstitutionHelperTest, AssigningTheTextRescansAndForgetsValues)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    const auto text = document(kCity + kClipboard + kCursor);
    SubstitutionHelper model(*text, false, std::nullopt);
    model.allReplacementMacros().first()->setUserText(QStringLiteral("Oslo"));
    // Calculating with the clipboard shown is what sets the clipboard flags and caches its text,
    // asserted next, so the reassignment below has state to clear.
    model.calculateReplacementString(MacroReplacementMode::removeOtherMacros, true, true);
    ASSERT_TRUE(model.containsClipboardMacro());
    ASSERT_TRUE(model.containsMacrosThatDontNeedNotToBeFilledIn());
    ASSERT_EQ(model.currentClipboardContent(), QStringLiteral("clip"));
    const auto oldRecord = model.allReplacementMacros().first();

    QSignalSpy recordsChanged(&model, &SubstitutionHelper::allReplacementMacrosChanged);
    QSignalSpy textChanged(&model, &SubstitutionHelper::snippetMacroReplacementStringChanged);
    // Reassigning the same document rescans from scratch: records are new objects holding their
    // defaults again, and the clipboard flags and cached text are gone until the next calculation.
    model.setSnippetMacroReplacementString(*text);

    EXPECT_EQ(textChanged.count(), 1);
    EXPECT_EQ(recordsChanged.count(), 0) << "same macro strings in the same order";
    EXPECT_NE(model.allReplacementMacros().first(), oldRecord);
    EXPECT_EQ(model.allReplacementMacros().first()->userText(), "Berlin");
    EXPECT_FALSE(model.containsClipboardMacro());
    EXPECT_FALSE(model.containsMacrosThatDontNeedNotToBeFilledIn());
    EXPECT_EQ(model.currentClipboardContent(), std::nullopt);

    // Only a text whose macro strings differ, here one unnamed field instead of three macros,
    // emits allReplacementMacrosChanged.
    model.setSnippetMacroReplacementString(*document(kUnnamed));
    EXPECT_EQ(recordsChanged.count(), 1);
}

// ---- The finished text ----

struct Filled {
    QString text;
    // Sets the user's values on the model's records.
    std::function<void(SubstitutionHelper &)> fill;
    MacroReplacementMode mode;
    QString expected;
};

// Builds a model on a fresh plain-text document, lets fill set the values and calculates the
// finished text; keepOtherMacros passes false for both calculation flags and the other modes pass
// true, so the clipboard content is shown there. It also checks that calculating leaves the
// model's own text unchanged.
void checkFinishedText(const char *name, const Filled &c)
{
    SCOPED_TRACE(name);
    auto doc = std::make_unique<QTextDocument>();
    doc->setPlainText(c.text);
    SubstitutionHelper model(*doc, false, std::nullopt);
    if (c.fill)
        c.fill(model);
    const bool paste = c.mode == MacroReplacementMode::keepOtherMacros;
    const auto result = model.calculateReplacementString(c.mode, !paste, !paste);
    EXPECT_EQ(RichText::plainString(*result), c.expected);
    EXPECT_EQ(RichText::plainString(model.snippetMacroReplacementString()), c.text) << "the model's text stays";
}

FillInMacro &recordAt(SubstitutionHelper &model, int index)
{
    return *model.allReplacementMacros().at(index);
}

// Unticks every option first so that only the listed indexes end up ticked; an empty list leaves
// none.
void tick(SubstitutionHelper &model, int record, std::initializer_list<int> options)
{
    for (const auto &option : recordAt(model, record).optionComontents())
        option->setIsChecked(false);
    for (int index : options)
        recordAt(model, record).optionComontents().at(index)->setIsChecked(true);
}

// The form of a text with every kind of field and a huge paragraph, from a
// copy or from a text handed over: each record keeps its macro's text
// (paragraph breaks as line breaks), and the preview and the finished text
// fill every place of a label, also one past the preview's cut.
TEST_F(SubstitutionHelperTest, AFormOfAHugeParagraphKeepsEveryFieldAndValue)
{
    // default=1 selects the option at index 1, so this field starts as Blue.
    const QString options = QStringLiteral("%options:name=Colour:default=1:name0=Red:name1=Blue:options%");
    const QString twoLines = QStringLiteral("%textfield:name=Note:default=a\nb:textfield%");
    // Far longer than kPreviewCharacters, so the preview must be cut inside it while the finished
    // text keeps all of it.
    const QString filler(200000, QLatin1Char('x'));
    const QString text = kCity + QLatin1Char(' ') + options + QLatin1Char(' ') + customDateMacro() + QLatin1Char(' ')
        + twoLines + QLatin1Char(' ') + filler + QLatin1Char(' ') + kCity + kCursor;
    const auto source = document(text);

    // The model runs once on the source document and once on a copy from RichText::copyDocument
    // handed to it as its own; both must give the same form and text.
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "text handed over" : "text copied");
        std::unique_ptr<SubstitutionHelper> model = handedOver
            ? std::make_unique<SubstitutionHelper>(RichText::copyDocument(*source), false, std::nullopt)
            : std::make_unique<SubstitutionHelper>(*source, false, std::nullopt);

        QStringList macroStrings;
        for (const auto &record : model->allReplacementMacros())
            macroStrings.append(record->macroString());
        // One macro string per record in first-use order: the second kCity adds a place to City's
        // record, not a string.
        EXPECT_EQ(macroStrings, (QStringList{kCity, options, customDateMacro(), twoLines, kCursor}));
        EXPECT_EQ(shapes(*model),
                  (QList<RecordShape>{{MacroType::textField, "City", 2},
                                      {MacroType::options, "Colour", 1},
                                      {MacroType::date, "", 1},
                                      {MacroType::textField, "Note", 1},
                                      {MacroType::cursor, "", 1}}));
        EXPECT_TRUE(model->containsMacrosThatNeedToBeFilledIn());

        recordAt(*model, 0).setUserText(QStringLiteral("Oslo"));
        const auto preview = model->calculatePreviewString(MacroReplacementMode::removeOtherMacros, false);
        const auto finished = model->calculateReplacementString(MacroReplacementMode::removeOtherMacros, false, true);

        // Oslo from the user, Blue from the default, the fixed date, then Note's default with its
        // line break.
        const QString shownStart = QStringLiteral("Oslo Blue 2025-01-08 a\nb ");
        EXPECT_TRUE(plain(*preview).startsWith(shownStart)) << plain(*preview).left(60).toStdString();
        EXPECT_TRUE(plain(*preview).endsWith(QStringLiteral("x\u2026")));
        // The preview holds at most kPreviewCharacters characters plus the ellipsis it ends with.
        EXPECT_LE(plain(*preview).size(), SubstitutionHelper::kPreviewCharacters + 1);
        // The second City place, past the preview's cut, also reads Oslo, and the trailing cursor
        // macro is removed.
        EXPECT_EQ(plain(*finished), shownStart + filler + QStringLiteral(" Oslo"));
    }
}

// A short text of thousands of format changes lays out as slowly as a far
// longer plain one: its preview shows the start, its finished text all of it.
TEST_F(SubstitutionHelperTest, PreviewOfManyFormatChangesShowsItsStart)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The macro goes in with a plain format and becomes Berlin, the start that both outputs are
    // compared with.
    cursor.insertText(kCity, QTextCharFormat());
    QString whole = QStringLiteral("Berlin");
    // Each turn adds a bold and a plain run, so the text has 6 × kPreviewFormatRuns runs, far more
    // than the preview may keep.
    for (int i = 0; i < SubstitutionHelper::kPreviewFormatRuns * 3; ++i) {
        cursor.insertText(QStringLiteral("ab"), bold);
        cursor.insertText(QStringLiteral("cd"), QTextCharFormat());
        whole += QStringLiteral("abcd");
    }
    SubstitutionHelper model(source, false, std::nullopt);

    const auto preview = model.calculatePreviewString(MacroReplacementMode::removeOtherMacros, false);
    int runs = 0;
    // Counts the fragments of the first block, which here is the whole text, one fragment per
    // format run.
    for (auto it = preview->begin().begin(); !it.atEnd(); ++it)
        ++runs;
    EXPECT_LE(runs, SubstitutionHelper::kPreviewFormatRuns + 1) << "the ellipsis is a run of its own";
    EXPECT_TRUE(plain(*preview).startsWith(QStringLiteral("Berlinabcd")));
    EXPECT_TRUE(plain(*preview).endsWith(QChar(0x2026)));
    EXPECT_EQ(plain(*model.calculateReplacementString(MacroReplacementMode::removeOtherMacros, false, true)), whole);
}

TEST_F(SubstitutionHelperTest, FillInValuesReplaceEveryPlaceOfTheirLabel)
{
    const auto remove = MacroReplacementMode::removeOtherMacros;
    // %1 takes the choiceType stored value (0 separator, 1 bulleted, 2 dashed); the angle brackets
    // show where the value lands, so an empty one reads <>.
    const QString multi = QStringLiteral("<%options:multiple=1:choiceType=%1:name0=A:name1=B:name2=C:options%>");
    // Clearing the user text wins over the default: the finished text has nothing where the field
    // was.
    checkFinishedText("a cleared value stays empty, default or not",
                      {QStringLiteral("Hi ") + kCity + QStringLiteral("!"),
                       [](SubstitutionHelper &m) { recordAt(m, 0).setUserText(QString()); }, remove, "Hi !"});
    checkFinishedText("the default is the starting value", {kCity, {}, remove, "Berlin"});
    checkFinishedText("one label, three places",
                      {kCity + QStringLiteral(", ") + kCity + QStringLiteral(", ") + kCity,
                       [](SubstitutionHelper &m) { recordAt(m, 0).setUserText(QStringLiteral("Oslo")); }, remove,
                       "Oslo, Oslo, Oslo"});
    // The macro names no separator, so ticking A and C with choiceType 0 gives A, C.
    checkFinishedText("ticked options joined by the default separator",
                      {multi.arg(0),
                       [](SubstitutionHelper &m) {
                           tick(m, 0, {0, 2});
                       },
                       remove, "<A, C>"});
    // A list puts each ticked option on its own line with the style's prefix, the lines joined by
    // a line break with none after the last.
    checkFinishedText("bulleted list",
                      {multi.arg(1),
                       [](SubstitutionHelper &m) {
                           tick(m, 0, {0, 2});
                       },
                       remove, QStringLiteral("<\u2022 A\n\u2022 C>")});
    checkFinishedText("dashed list",
                      {multi.arg(2),
                       [](SubstitutionHelper &m) {
                           tick(m, 0, {0, 2});
                       },
                       remove, "<- A\n- C>"});
    checkFinishedText("nothing ticked", {multi.arg(0), [](SubstitutionHelper &m) { tick(m, 0, {}); }, remove, "<>"});
    // default=9 matches no option, so a single choice with nothing selected yields an empty value.
    checkFinishedText("single choice without a match stays empty",
                      {QStringLiteral("<%options:default=9:name0=A:options%>"), {}, remove, "<>"});
    // default=1 selects the 45-character name1, which appears whole in the finished text.
    checkFinishedText("single choice uses the full title",
                      {QStringLiteral("%options:default=1:name0=A:name1=") + QString(45, QLatin1Char('z'))
                           + QStringLiteral(":options%"),
                       {},
                       remove,
                       QString(45, QLatin1Char('z'))});
    // The picked date is ten days after now(); the macro's days arithmetic is not added to it
    // again.
    checkFinishedText("a picked date without arithmetic applied again",
                      {customDateMacro(QStringLiteral(":math=1:mathType=days:showPicker=1")),
                       [](SubstitutionHelper &m) { recordAt(m, 0).setUserDate(now().addDays(10)); }, remove,
                       "2025-01-18"});
    // The options macro shares the label Size, so it shows the text field's value.
    checkFinishedText("label shared by a text field and an options macro",
                      {QStringLiteral("%textfield:name=Size:textfield%/%options:name=Size:name0=S:options%"),
                       [](SubstitutionHelper &m) { recordAt(m, 0).setUserText(QStringLiteral("XL")); }, remove,
                       "XL/XL"});
}

TEST_F(SubstitutionHelperTest, OtherMacrosAreRemovedLabelledOrKept)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    // Selection, cursor, return key and clipboard macros between plain letters, to see how each
    // mode handles what is not filled in.
    const QString text = QStringLiteral("a") + kSelection + QStringLiteral("b") + kCursor + kReturn + kClipboard;
    checkFinishedText("removed", {text, {}, MacroReplacementMode::removeOtherMacros, "abclip"});
    // Each label is bracketed and padded with a space on each side, so the adjacent cursor and key
    // labels end up two spaces apart; the clipboard shows its text because checkFinishedText
    // passes the show flag.
    checkFinishedText("labelled",
                      {text,
                       {},
                       MacroReplacementMode::labelOtherMacros,
                       QStringLiteral("a [Selection] b [Cursor]  [")
                           + SpecialKeyMacroValues::displayLabel(SpecialKeyMacroValue::return_)
                           + QStringLiteral("] clip")});
    // Fill-in values are still put in, City becoming Berlin, while every other macro stays as
    // written.
    checkFinishedText("kept for the insertion engine, values filled in",
                      {kCity + text, {}, MacroReplacementMode::keepOtherMacros, QStringLiteral("Berlin") + text});
}

TEST_F(SubstitutionHelperTest, ClipboardMacroShowsTextOrPlaceholder)
{
    struct Case {
        const char *name;
        std::optional<QString> clipboard;
        bool showContent;
        QString expected;
    };
    // The placeholder keeps a space on each side, like the other labels.
    const QString placeholder = QStringLiteral(" [Clipboard] ");
    // Without the show flag, with an empty clipboard, or with only spaces and tabs on it, the
    // placeholder appears; a lone line break counts as content.
    for (const Case &c : {Case{"text", QStringLiteral("clip"), true, "<clip>"},
                          Case{"placeholder while not shown", QStringLiteral("clip"), false, "<" + placeholder + ">"},
                          Case{"no text on the clipboard", std::nullopt, true, "<" + placeholder + ">"},
                          Case{"only blanks", QStringLiteral(" \t "), true, "<" + placeholder + ">"},
                          Case{"a line break is content", QStringLiteral("\n"), true, "<\n>"}}) {
        SCOPED_TRACE(c.name);
        if (c.clipboard)
            QGuiApplication::clipboard()->setText(*c.clipboard);
        else
            QGuiApplication::clipboard()->clear();
        const auto model = helper(QStringLiteral("<%clipboard%>"));
        const auto result
            = model->calculateReplacementString(MacroReplacementMode::removeOtherMacros, c.showContent, true);
        EXPECT_EQ(plain(*result), c.expected);
        // The flag is set by the calculation whether the text or the placeholder went in.
        EXPECT_TRUE(model->containsClipboardMacro());
    }
}

TEST_F(SubstitutionHelperTest, ClipboardTextIsTakenOnceAndPlaceholderNeverCached)
{
    const auto model = helper(kClipboard + QStringLiteral("|") + kClipboard);
    QGuiApplication::clipboard()->setText(QStringLiteral("first"));
    // A calculation with the show flag off puts in the placeholder and caches nothing.
    model->calculateReplacementString(MacroReplacementMode::removeOtherMacros, false, true);
    EXPECT_EQ(model->currentClipboardContent(), std::nullopt);

    auto result = model->calculateReplacementString(MacroReplacementMode::removeOtherMacros, true, true);
    EXPECT_EQ(plain(*result), "first|first");
    // The text cached by the last calculation is reused for both places and for later
    // calculations, even in another mode, after the clipboard changes.
    QGuiApplication::clipboard()->setText(QStringLiteral("second"));
    result = model->calculateReplacementString(MacroReplacementMode::labelOtherMacros, true, true);
    EXPECT_EQ(plain(*result), "first|first");
}

TEST_F(SubstitutionHelperTest, FilledValuesKeepTheMacrosFormat)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Dear "));
    cursor.insertText(kCity, bold);
    SubstitutionHelper model(text, false, std::nullopt);
    const auto result = model.calculateReplacementString(MacroReplacementMode::removeOtherMacros, false, true);
    QTextCursor check(result.get());
    // "Dear " is five characters, and a cursor's charFormat is that of the character before it, so
    // position 6 reads the B at index 5.
    check.setPosition(6);
    EXPECT_EQ(plain(*result), "Dear Berlin");
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(SubstitutionHelperTest, GeneratedTextComesBackUnchanged)
{
    const auto model = helper(QStringLiteral("A long prompt with ") + kCity + kCursor);
    // A text set through setCalculatedSnippetMacroReplacementString is returned as it stands,
    // ignoring the macros and the mode.
    model->setCalculatedSnippetMacroReplacementString(document(QStringLiteral("short")));
    const auto result = model->calculateReplacementString(MacroReplacementMode::labelOtherMacros, true, true);
    EXPECT_EQ(plain(*result), "short");
}

} // namespace
