/*
 * Builds FillInMacro objects directly from macro strings and checks what each one parses: names
 * and defaults, option lists and which options are checked, multiple-choice list formats,
 * shortened option titles, date components and key names. record() wraps a string as a macro of
 * the given type whose single range covers the whole string, with its time fixed at now().
 * titles() lists option titles with "*" after each checked one, so a single comparison checks both
 * order and selection.
 */
#include "fillin/FillInMacro.h"

#include "FillInTestSupport.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class FillInMacroTest : public FillInTest
{
protected:
    static FillInMacro record(MacroType type, const QString &macroString, const QString &label = QString())
    {
        // The range runs from 0 over the full length of the string. now() is the reference time
        // that the date arithmetic is compared against.
        return FillInMacro(type, macroString, label, {TextRange{0, macroString.size()}}, now());
    }
    static QStringList titles(const FillInMacro &macro)
    {
        QStringList result;
        for (const auto &option : macro.optionComontents())
            result.append(option->title() + (option->isChecked() ? QStringLiteral("*") : QString()));
        return result;
    }
};

TEST_F(FillInMacroTest, TextFieldTakesItsLabelAndDefault)
{
    // The label is passed in as the third argument, and the default also becomes the starting user
    // text.
    const FillInMacro city
        = record(MacroType::textField, QStringLiteral("%textfield:name=City:default=Berlin:textfield%"), "City");
    EXPECT_EQ(city.name(), "City");
    EXPECT_EQ(city.defaultText(), "Berlin");
    EXPECT_EQ(city.userText(), "Berlin");

    // With no name given, the label stays empty and the name falls back to "Text".
    const FillInMacro unnamed = record(MacroType::textField, QStringLiteral("%textfield:default=:textfield%"));
    EXPECT_EQ(unnamed.label(), "");
    EXPECT_EQ(unnamed.name(), "Text");
    EXPECT_EQ(unnamed.userText(), "");
}

TEST_F(FillInMacroTest, OptionsSkipEmptyNumbersAndChooseTheirDefault)
{
    // name1 is empty, so it is skipped and only Red and Blue remain. default=2 still checks Blue,
    // so a default refers to the number in the name key, not the position in the list. An options
    // macro has no user text.
    const FillInMacro colours = record(
        MacroType::options, QStringLiteral("%options:name=Colour:default=2:name0=Red:name1=:name2=Blue:options%"));
    EXPECT_FALSE(colours.isMultipleChoice());
    EXPECT_THAT(titles(colours), ElementsAre("Red", "Blue*"));
    EXPECT_EQ(colours.userOption(), "Blue");
    EXPECT_EQ(colours.userText(), "");

    // Without a default, the first option is chosen.
    const FillInMacro noDefault = record(MacroType::options, QStringLiteral("%options:name0=Red:name1=Blue:options%"));
    EXPECT_EQ(noDefault.userOption(), "Red");

    // A default that names no option leaves the choice empty.
    const FillInMacro noMatch = record(MacroType::options, QStringLiteral("%options:default=5:name0=Red:options%"));
    EXPECT_EQ(noMatch.userOption(), "");

    // name1 is missing, so the list stops at the gap and C is never read. A, as the first option,
    // is checked.
    const FillInMacro gap = record(MacroType::options, QStringLiteral("%options:name0=A:name2=C:options%"));
    EXPECT_THAT(titles(gap), ElementsAre("A*"));
}

TEST_F(FillInMacroTest, MultipleChoiceReadsListFormatAndDefaults)
{
    struct Case {
        const char *arguments;
        MultipleChoiceType type;
        const char *separator;
    };
    // An unknown or unreadable choiceType (7 or x) falls back to a separator list joined by ", ".
    // An explicit separator replaces that default. The bulleted and dashed lists have no
    // separator.
    for (const Case &c : {Case{"choiceType=0", MultipleChoiceType::separator, ", "},
                          Case{"choiceType=7", MultipleChoiceType::separator, ", "},
                          Case{"choiceType=0:separator= / ", MultipleChoiceType::separator, " / "},
                          Case{"choiceType=x", MultipleChoiceType::separator, ", "},
                          Case{"choiceType=1", MultipleChoiceType::bulletedList, ""},
                          Case{"choiceType=2", MultipleChoiceType::dashedList, ""}}) {
        SCOPED_TRACE(c.arguments);
        // default=0,x,2 checks A and C; the x, which names no option, is passed over.
        const FillInMacro macro = record(
            MacroType::options,
            QStringLiteral("%options:multiple=1:%1:default=0,x,2:name0=A:name1=B:name2=C:options%").arg(c.arguments));
        EXPECT_TRUE(macro.isMultipleChoice());
        EXPECT_EQ(macro.multipleChoiceType(), c.type);
        EXPECT_EQ(macro.separator(), c.separator);
        EXPECT_THAT(titles(macro), ElementsAre("A*", "B", "C*"));
    }
}

// A default that names no choice is logged; the snippet's words only in debug mode.
TEST_F(FillInMacroTest, ADefaultThatNamesNoChoiceKeepsItsWordsOutOfTheLog)
{
    // The default lists option titles rather than numbers, so it matches no choice and nothing is
    // checked.
    const QString macroString
        = QStringLiteral("%options:multiple=1:default=Oslo,Bergen:name0=Oslo:name1=Bergen:options%");
    for (const bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode);
        // The log is captured in both modes. The message code appears either way, while the option
        // words appear only in debug mode.
        CapturedLog log(debugMode);
        const FillInMacro macro = record(MacroType::options, macroString);
        EXPECT_THAT(titles(macro), ElementsAre("Oslo", "Bergen"));
        EXPECT_TRUE(log.text().contains(QStringLiteral("#JI4RGUHh"))) << log.text().toStdString();
        EXPECT_EQ(log.linesHolding({QStringLiteral("Oslo"), QStringLiteral("Bergen")}).isEmpty(), !debugMode)
            << log.text().toStdString();
    }
}

TEST_F(FillInMacroTest, LongOptionTitlesAreShortenedForDisplayOnly)
{
    // Forty characters fit as they are; forty-one are cut to forty plus an ellipsis (U+2026). The
    // full title is kept as it is.
    const QString forty(40, QLatin1Char('x'));
    const QString fortyOne = forty + QLatin1Char('y');
    const FillInMacro macro = record(
        MacroType::options, QStringLiteral("%options:default=1:name0=%1:name1=%2:options%").arg(forty, fortyOne));
    ASSERT_EQ(macro.optionComontents().size(), 2);
    EXPECT_EQ(macro.optionComontents()[0]->shortenedTitle(), forty);
    EXPECT_EQ(macro.optionComontents()[1]->shortenedTitle(), forty + QChar(0x2026));
    EXPECT_EQ(macro.optionComontents()[1]->title(), fortyOne);
    EXPECT_EQ(macro.shortenedOption(), forty + QChar(0x2026));
    // Characters are what the user sees: a flag is one character, not four code units.
    const QString flags = QString(39, QLatin1Char('x')) + QStringLiteral("🇩🇪🇩🇪");
    EXPECT_EQ(FillInMacroOption::shortened(flags), QString(39, QLatin1Char('x')) + QStringLiteral("🇩🇪…"));
}

TEST_F(FillInMacroTest, DateStartsWithItsArithmeticAndShowsItsComponents)
{
    // math=1 with mathType=days starts the date one day after now(), and a date-only macro shows
    // only the date component.
    const FillInMacro tomorrow = record(MacroType::date, customDateMacro(QStringLiteral(":math=1:mathType=days")));
    EXPECT_EQ(tomorrow.userDate(), now().addDays(1));
    EXPECT_EQ(tomorrow.dateComonents(), FillInMacro::dateComponent);

    // A time-only length shows hours and minutes, and a date length alone gives both components.
    // When both lengths are none, the macro falls back to both.
    const FillInMacro timeOnly
        = record(MacroType::date, QStringLiteral("%date:dateLength=none:timeLength=short:date%"));
    EXPECT_EQ(timeOnly.dateComonents(), FillInMacro::hourAndMinuteComponent);
    const FillInMacro both = record(MacroType::date, QStringLiteral("%date:dateLength=short:date%"));
    EXPECT_EQ(both.dateComonents(), FillInMacro::dateComponent | FillInMacro::hourAndMinuteComponent);
    const FillInMacro neither = record(MacroType::date, QStringLiteral("%date:dateLength=none:timeLength=none:date%"));
    EXPECT_EQ(neither.dateComonents(), FillInMacro::dateComponent | FillInMacro::hourAndMinuteComponent);
}

TEST_F(FillInMacroTest, KeyPressIsNamedByItsKey)
{
    // A key macro is named by the key's display label, and the clipboard macro is named
    // "Clipboard".
    const FillInMacro key = record(MacroType::key, QStringLiteral("%specialKey:value=return:specialKey%"));
    EXPECT_EQ(key.name(), SpecialKeyMacroValues::displayLabel(SpecialKeyMacroValue::return_));
    EXPECT_EQ(record(MacroType::clipboard, QStringLiteral("%clipboard%")).name(), "Clipboard");
}

TEST_F(FillInMacroTest, ValueSignalsFireOnlyOnChange)
{
    // The text starts at its default "a". Setting "a" again emits nothing, and "b" emits once.
    FillInMacro field = record(MacroType::textField, QStringLiteral("%textfield:default=a:textfield%"));
    int changes = 0;
    QObject::connect(&field, &FillInMacro::userTextChanged, [&] { ++changes; });
    field.setUserText(QStringLiteral("a"));
    field.setUserText(QStringLiteral("b"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field.debugDescription(), "<Macro: type = textfield name = Text>");
}

} // namespace
