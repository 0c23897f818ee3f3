/*
 * Tests the macro grammar of the shared MacroInterpreter: finding macro ranges in text, reading,
 * writing and removing arguments, telling a macro string's kind, listing and replacing macros, and
 * parsing booleans and integers. The finder is checked three ways: against a table of hand-written
 * cases, against malformed inputs many thousands of units long, and against referenceFinder, a
 * plain per-kind search, on thousands of generated texts. Expected ranges are (location, length)
 * pairs listed highest location first, counted in UTF-16 units.
 */
#include "CaseName.h"
#include "Printers.h"
#include "macros/MacroInterpreter.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Returns a const reference, so only const members of the shared instance can be reached through
// it here.
const MacroInterpreter &interpreter()
{
    return MacroInterpreter::shared();
}

// One table row: name labels a failure, text is what the finder scans, and expected holds each
// macro's range and type.
struct FinderCase {
    const char *name;
    QString text;
    QList<FoundMacro> expected; // highest location first
};

class FindMacroRangesTest : public ::testing::TestWithParam<FinderCase>
{};

// The row name is streamed after the comparison so a failing row names itself in the output.
TEST_P(FindMacroRangesTest, findsTheMacrosHighestFirst)
{
    EXPECT_EQ(interpreter().findMacroRanges(GetParam().text), GetParam().expected) << GetParam().name;
}

// Its size serves as both an offset and a length in the rows below, so editing this literal keeps
// those rows consistent.
const QString kCustomDate
    = QStringLiteral("%date:dateFormat=%dd:dateLength=custom:timeLength=none:math=0:mathType=days:date%");

// Worked rows: the short date macro is 44 units long, a space sits at 44 and "%clipboard%" (11
// units) starts at 45. In "50%dates and more date%" the opening "%date" at 2 is closed by the
// first "date%", giving (2, 21). In "%cursor%cursor%" the '%' at 7 closes the first macro and
// opens the second, so the ranges are (0, 8) and (7, 8). The emoji is two UTF-16 units, so the
// cursor macro after it starts at 2.
INSTANTIATE_TEST_SUITE_P(
    Grammar, FindMacroRangesTest,
    ::testing::Values(
        FinderCase{"whole date macro",
                   QStringLiteral("%date:dateLength=short:timeLength=none:date%"),
                   {{{0, 44}, MacroType::date}}},
        FinderCase{"date next to the clipboard short form",
                   QStringLiteral("%date:dateLength=short:timeLength=none:date% %clipboard%"),
                   {{{45, 11}, MacroType::clipboard}, {{0, 44}, MacroType::date}}},
        // A custom format holds raw '%': the clipboard short form must not cut it short.
        FinderCase{"custom date format beside clipboard",
                   kCustomDate + QStringLiteral("%clipboard%"),
                   {{{kCustomDate.size(), 11}, MacroType::clipboard}, {{0, kCustomDate.size()}, MacroType::date}}},
        FinderCase{"custom date format beside selection",
                   QStringLiteral("%selection%") + kCustomDate,
                   {{{11, kCustomDate.size()}, MacroType::date}, {{0, 11}, MacroType::selection}}},
        FinderCase{"cursor macros share a percent sign",
                   QStringLiteral("%cursor%cursor%"),
                   {{{7, 8}, MacroType::cursor}, {{0, 8}, MacroType::cursor}}},
        FinderCase{"clipboard short forms share a percent sign",
                   QStringLiteral("%clipboard%clipboard%"),
                   {{{10, 11}, MacroType::clipboard}, {{0, 11}, MacroType::clipboard}}},
        FinderCase{"long clipboard form",
                   QStringLiteral("x%clipboard:pasteText=1:clipboard%"),
                   {{{1, 33}, MacroType::clipboard}}},
        FinderCase{"a type name after a percent sign opens a macro",
                   QStringLiteral("50%dates and more date%"),
                   {{{2, 21}, MacroType::date}}},
        FinderCase{"unterminated macro", QStringLiteral("%textfield:name=A:default=:textfield"), {}},
        FinderCase{"opening at the very end", QStringLiteral("abc%date"), {}},
        FinderCase{"short text", QStringLiteral("%"), {}},
        FinderCase{"short forms are exact tokens", QStringLiteral("%cursor and 5%"), {}},
        FinderCase{
            "emoji before a macro counts UTF-16 units", QStringLiteral("😀%cursor%"), {{{2, 8}, MacroType::cursor}}},
        FinderCase{"all kinds",
                   QStringLiteral("%textfield:name=a:textfield%%options:name=b:options%%snippet:abbreviation=x:snippet%"
                                  "%specialKey:value=tab:specialKey%%selection%"),
                   {{{117, 11}, MacroType::selection},
                    {{84, 33}, MacroType::key},
                    {{52, 32}, MacroType::snippet},
                    {{28, 24}, MacroType::options},
                    {{0, 28}, MacroType::textField}}}),
    CaseName());

TEST(MacroGrammarTest, malformedTextNeverCrashes)
{
    // EXPECT_* failures do not return from the test, so debug mode is still switched back off
    // below even when a scan fails.
    Log::setDebugMode(true);
    // Inputs: ten thousand lone percent signs, twenty thousand openings that never close, twenty
    // thousand cursor openings ended by one '%', five thousand unfinished long clipboard forms,
    // and a hundred colon escapes outside any macro.
    const QStringList texts{QString(10000, QLatin1Char('%')), QStringLiteral("%date").repeated(20000),
                            QStringLiteral("%cursor").repeated(20000) + QLatin1Char('%'),
                            QStringLiteral("%clipboard:").repeated(5000), QStringLiteral("(!(colon)!").repeated(100)};
    for (const QString &text : texts)
        EXPECT_NO_FATAL_FAILURE(interpreter().findMacroRanges(text));
    Log::setDebugMode(false);
    // "%cursor%cursor%cursor%" is 22 units; each '%' between names closes one macro and opens the
    // next, giving (0, 8), (7, 8) and (14, 8), so three.
    EXPECT_EQ(interpreter().findMacroRanges(QStringLiteral("%cursor").repeated(3) + QLatin1Char('%')).size(), 3);
}

TEST(MacroGrammarTest, readsArguments)
{
    const QString options = QStringLiteral("%options:name=:default=0:name0=option 1:name1=option 2:options%");
    // The key "name" matches "name=" exactly, not "name0=" or "name1=", and its empty value comes
    // back as an empty string, not as nullopt.
    EXPECT_EQ(interpreter().macroArgumentValue(options, u"name"), QString(""));
    EXPECT_EQ(interpreter().macroArgumentValue(options, u"name1"), QStringLiteral("option 2"));
    EXPECT_EQ(interpreter().macroArgumentValue(options, u"multiple"), std::nullopt);
    // A value that no ':' ends reads as absent.
    EXPECT_EQ(interpreter().macroArgumentValue(u"%textfield:name=abc", u"name"), std::nullopt);
    // The three escapes decode to '%', ':' and '=' in that order, so a value can hold the
    // characters the grammar uses as separators.
    EXPECT_EQ(
        interpreter().macroArgumentValue(u"%textfield:name=(!(percent)!)(!(colon)!)(!(equal)!):textfield%", u"name"),
        QStringLiteral("%:="));
    // Escapes cut in half are kept as text.
    EXPECT_EQ(interpreter().macroArgumentValue(u"%textfield:name=(!(col:textfield%", u"name"),
              QStringLiteral("(!(col"));
}

TEST(MacroGrammarTest, writesArguments)
{
    // An existing key is overwritten in place; the ':' in the value is written as its colon escape
    // so the argument still ends at the next ':', and reading it back gives the raw value.
    const QString written = interpreter().setMacroArgumentValue(
        QStringLiteral("a:b"), QStringLiteral("default"), QStringLiteral("%textfield:name=:default=:textfield%"), true);
    EXPECT_EQ(written, QStringLiteral("%textfield:name=:default=a(!(colon)!)b:textfield%"));
    EXPECT_EQ(interpreter().macroArgumentValue(written, u"default"), QStringLiteral("a:b"));

    // A key not yet present is inserted straight after the type name, ahead of the existing
    // arguments.
    EXPECT_EQ(interpreter().setMacroArgumentValue(QStringLiteral("3"), QStringLiteral("math"),
                                                  QStringLiteral("%date:dateLength=short:timeLength=short:date%"),
                                                  false),
              QStringLiteral("%date:math=3:dateLength=short:timeLength=short:date%"));
    // An empty macro string gives an empty result rather than a new macro.
    EXPECT_EQ(interpreter().setMacroArgumentValue(QStringLiteral("x=%"), QStringLiteral("name"), QString(), true),
              QString());
    // A short form becomes its long form; a string of no kind stays as it is.
    EXPECT_EQ(interpreter().setMacroArgumentValue(QStringLiteral("1"), QStringLiteral("pasteText"),
                                                  QStringLiteral("%clipboard%"), false),
              QStringLiteral("%clipboard:pasteText=1:clipboard%"));
    EXPECT_EQ(interpreter().setMacroArgumentValue(QStringLiteral("1"), QStringLiteral("a"),
                                                  QStringLiteral("%unknown:b=2:unknown%"), false),
              QStringLiteral("%unknown:b=2:unknown%"));
}

TEST(MacroGrammarTest, removesArguments)
{
    // The removed argument takes its trailing ':' with it, so its neighbours stay joined by
    // exactly one separator.
    EXPECT_EQ(interpreter().removeMacroArgument(QStringLiteral("math"),
                                                QStringLiteral("%date:dateLength=short:math=0:mathType=days:date%")),
              QStringLiteral("%date:dateLength=short:mathType=days:date%"));
    // Removing a key that is not there yields nullopt rather than the unchanged string.
    EXPECT_EQ(interpreter().removeMacroArgument(QStringLiteral("name"), QStringLiteral("%date:math=0:date%")),
              std::nullopt);
    // "Length=" first occurs inside "dateLength=": not an argument of its own.
    EXPECT_EQ(interpreter().removeMacroArgument(QStringLiteral("Length"),
                                                QStringLiteral("%date:dateLength=short:Length=1:date%")),
              std::nullopt);
}

TEST(MacroGrammarTest, tellsTheKindOfAMacroString)
{
    // The stored name "specialKey" maps to MacroType::key.
    EXPECT_EQ(interpreter().macroType(u"%specialKey:value=return:specialKey%"), MacroType::key);
    EXPECT_EQ(interpreter().macroType(u"%clipboard%"), MacroType::clipboard);
    EXPECT_EQ(interpreter().macroType(u"%cursor%"), MacroType::cursor);
    // nullopt here, although findMacroRanges reports this same text as a selection macro.
    EXPECT_EQ(interpreter().macroType(u"%selection%"), std::nullopt);
    EXPECT_EQ(interpreter().macroType(u"plain text"), std::nullopt);
    EXPECT_EQ(interpreter().macroType(u"%nothing:a=b:nothing%"), std::nullopt);
}

TEST(MacroGrammarTest, listsReplacesAndFiltersMacros)
{
    const QString text = QStringLiteral(
        "A %textfield:name=a:textfield% B %snippet:abbreviation=x:snippet% C %textfield:name=b:textfield%");
    // The order follows the finder, highest location first, so the later field "b" is listed
    // first.
    EXPECT_EQ(
        interpreter().macroStrings(text),
        (QStringList{QStringLiteral("%textfield:name=b:textfield%"), QStringLiteral("%snippet:abbreviation=x:snippet%"),
                     QStringLiteral("%textfield:name=a:textfield%")}));
    // These come back lowest location first, the opposite of findMacroRanges, and the snippet in
    // the middle is left out.
    const QList<FoundMacro> fields = interpreter().macroRangesExcludingSnippets(text);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_LT(fields[0].range.location, fields[1].range.location);
    EXPECT_EQ(fields[0].type, MacroType::textField);

    QString placeholders = text;
    // The text is taken by reference and edited in place as well as returned, which is why both
    // the result and the variable are checked.
    EXPECT_EQ(interpreter().replaceMacrosWithPlaceholders(placeholders),
              QStringLiteral("A [Text] B [Snippet] C [Text]"));
    EXPECT_EQ(placeholders, QStringLiteral("A [Text] B [Snippet] C [Text]"));
}

TEST(MacroGrammarTest, readsBooleansAndIntegersAsThePlatformDoes)
{
    // Leading spaces and a sign are accepted and a non-zero number reads true, so "  +007" is
    // true; "-0" and "000" are zero and read false, as does the empty string.
    for (const char16_t *yes : {u"1", u"YES", u"true", u"  +007", u"t"})
        EXPECT_TRUE(MacroInterpreter::boolValue(yes)) << QString::fromUtf16(yes).toStdString();
    for (const char16_t *no : {u"0", u"", u"no", u"-0", u"false", u"000"})
        EXPECT_FALSE(MacroInterpreter::boolValue(no)) << QString::fromUtf16(no).toStdString();
    EXPECT_EQ(MacroInterpreter::integerValue(u"-3"), -3);
    EXPECT_EQ(MacroInterpreter::integerValue(u"+1"), 1);
    // integerValue is stricter: a leading space, an empty or sign-only string, a fraction, letters
    // and a twenty-digit value all give nullopt instead of a number.
    for (const char16_t *bad : {u" 1", u"", u"-", u"1.5", u"abc", u"99999999999999999999"})
        EXPECT_EQ(MacroInterpreter::integerValue(bad), std::nullopt);
}

} // namespace

namespace {

// The finder written the plain way (one search per kind), to check the fast
// one against on many generated texts.
QList<FoundMacro> referenceFinder(const QString &text)
{
    QList<FoundMacro> found;
    // Fewer than two units cannot hold '%' plus a name, and the guard keeps the size minus one
    // below from going negative.
    if (text.size() < 2)
        return found;
    // Each kind is searched on its own across the whole text; all kinds are merged and sorted once
    // at the end.
    for (MacroType type : MacroTypes::declarationOrder) {
        const QString name = MacroTypes::rawValue(type);
        // Only these three kinds may close with a bare '%' straight after the name.
        const bool shortForm
            = type == MacroType::clipboard || type == MacroType::selection || type == MacroType::cursor;
        qsizetype from = 0;
        while (true) {
            // Searching only the first size minus one units keeps openEnd at most size minus one,
            // so text[openEnd] below stays in range; "abc%date" finds nothing because "%date"
            // would end on the last unit.
            const qsizetype openAt = QStringView(text).first(text.size() - 1).indexOf(QLatin1Char('%') + name, from);
            if (openAt < 0)
                break;
            const qsizetype openEnd = openAt + 1 + name.size();
            qsizetype closeEnd = -1;
            // Tried first, so "%cursor%cursor%" closes at the '%' right after the first name.
            if (shortForm && text[openEnd] == QLatin1Char('%')) {
                closeEnd = openEnd + 1;
            } else if (const qsizetype closeAt = text.indexOf(name + QLatin1Char('%'), openEnd); closeAt >= 0) {
                closeEnd = closeAt + name.size() + 1;
            }
            if (closeEnd < 0) {
                // Resuming inside the name moves past this opening, so the loop always advances
                // and the same unclosed opening is not found again.
                from = openEnd - 1;
                continue;
            }
            found.append({TextRange{openAt, closeEnd - openAt}, type});
            // Resuming at the closing '%' lets it open the next macro, which is how two macros
            // come to share one percent sign.
            from = closeEnd - 1;
        }
    }
    // Sorted highest location first, the order findMacroRanges returns, so the two lists compare
    // directly.
    std::sort(found.begin(), found.end(),
              [](const FoundMacro &a, const FoundMacro &b) { return a.range.location > b.range.location; });
    return found;
}

TEST(MacroGrammarTest, finderAgreesWithThePlainSearchOnGeneratedTexts)
{
    // "%" is listed twice to make it more frequent; the pieces mix bare names, openings without
    // closes, complete short forms, a surrogate pair and a newline.
    const QStringList pieces{"%",   "%", "date",   "cursor", "clipboard", "selection",   "specialKey", ":",
                             "x=1", " ", "%date:", "date%",  "%cursor%",  "%clipboard%", "😀",          "\n"};
    // A fixed seed gives the same texts on every run, so a failing text reproduces; it is also
    // printed.
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Each text joins 0 to 23 pieces, so empty and one-unit texts are included.
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
            text += pieces[static_cast<qsizetype>(random() % pieces.size())];
        // ASSERT stops at the first mismatch, printing only that text.
        ASSERT_EQ(MacroInterpreter::shared().findMacroRanges(text), referenceFinder(text))
            << text.toStdString();
    }
}

} // namespace
