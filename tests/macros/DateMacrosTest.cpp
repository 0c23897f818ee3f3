/*
 * Tests MacroInterpreter's date handling together with DateTokenCatalogue and TextHelpers. A
 * parameterised table runs whole %date macros through dateString under FixedDates and names each
 * row with CaseName. It covers style lengths, custom formats with escapes and stray "%", and date
 * math with its out-of-range cases. The separate tests pin custom formats in chosen locales,
 * applyDateMath on its own, splitting formats into tokens, clamped substrings and blank checks,
 * and the catalogue's keys, groups and samples.
 */
#include "CaseName.h"
#include "FixedDates.h"
#include "Printers.h"
#include "macros/DateTokenCatalogue.h"
#include "macros/MacroInterpreter.h"
#include "macros/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

const MacroInterpreter &interpreter()
{
    return MacroInterpreter::shared();
}

// Defaults to noon UTC, so utc(2025, 1, 8) formats as 1:00 PM in Berlin, which is an hour ahead of
// UTC in January.
QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// en_US in Berlin (FixedDates); U+202F is the narrow blank ICU puts before AM/PM.
struct DateStringCase {
    const char *name;
    QString macro;
    QDateTime date;
    QString expected;
};

class DateStringTest : public ::testing::TestWithParam<DateStringCase>
{
protected:
    // Holds the fixed locale and time zone for the whole of each parameterised case.
    FixedDates dates;
};

TEST_P(DateStringTest, formatsTheWholeMacro)
{
    // Passes true for the last argument; the false call further down formats a date whose math
    // offset is out of range as the plain date.
    EXPECT_EQ(interpreter().dateString(GetParam().macro, GetParam().date, true), GetParam().expected);
}

QString custom(const QString &dateFormat, const QString &timeLength = QStringLiteral("none"))
{
    // A custom date half with no time by default, and zero days of math, so only the format is
    // under test.
    return QStringLiteral("%date:dateFormat=%1:dateLength=custom:timeLength=%2:math=0:mathType=days:date%")
        .arg(dateFormat, timeLength);
}

QString shifted(const QString &math, const QString &unit)
{
    // Medium date and short time, so every shifted row reads like "Jan 8, 2025, 1:00 PM" and the
    // shift shows in the date and time alone.
    return QStringLiteral("%date:dateLength=medium:timeLength=short:math=%1:mathType=%2:date%").arg(math, unit);
}

// Math traces: Jan 31 plus one month clamps to Feb 28. 22:30 UTC is 23:30 in Berlin, so one more
// hour gives Jan 9, 12:30 AM. " 1" with a leading blank, the unit "weeks" and a 20-digit number
// leave the date unchanged, while the largest 64-bit count of seconds and -2147483648 years give
// "Unsupported macro format".
INSTANTIATE_TEST_SUITE_P(
    Dates, DateStringTest,
    ::testing::Values(
        DateStringCase{"short date and time", QStringLiteral("%date:dateLength=short:timeLength=short:date%"),
                       FixedDates::now(), QStringLiteral("1/8/25, 6:02\u202FAM")},
        DateStringCase{"full date only", QStringLiteral("%date:dateLength=full:timeLength=none:date%"),
                       FixedDates::now(), QStringLiteral("Wednesday, January 8, 2025")},
        DateStringCase{"both none", QStringLiteral("%date:dateLength=none:timeLength=none:date%"), FixedDates::now(),
                       QString()},
        DateStringCase{"custom date", custom(QStringLiteral("%dd.%MM.%YY")), utc(2025, 1, 8),
                       QStringLiteral("08.01.25")},
        // Only runs are lowered: literal text keeps its "Y".
        DateStringCase{"Y in literal text stays", custom(QStringLiteral("Year %YY")), utc(2025, 1, 8),
                       QStringLiteral("Year 25")},
        DateStringCase{"escapes and percent runs", custom(QStringLiteral("%dd%2222%1%% x")), utc(2025, 1, 8),
                       QStringLiteral("08=:% x")},
        DateStringCase{"percent at the end renders nothing", custom(QStringLiteral("%d%")), utc(2025, 1, 8),
                       QStringLiteral("8")},
        DateStringCase{"custom date with a time style", custom(QStringLiteral("%d.%M."), QStringLiteral("short")),
                       utc(2025, 1, 8, 15), QStringLiteral("8.1.4:00\u202FPM")},
        DateStringCase{"date style with a custom time",
                       QStringLiteral("%date:dateLength=short:timeLength=custom:timeFormat=%HH%1111%mm:date%"),
                       utc(2025, 1, 8, 15, 7), QStringLiteral("1/8/2516:07")},
        DateStringCase{"custom time only",
                       QStringLiteral("%date:dateLength=none:timeLength=custom:timeFormat=%hh %a:date%"),
                       utc(2025, 1, 8, 15, 7), QStringLiteral("04 PM")},
        DateStringCase{"custom half without its format",
                       QStringLiteral("%date:dateLength=custom:timeLength=none:date%"), FixedDates::now(), QString()},
        DateStringCase{"missing date length", QStringLiteral("%date:timeLength=short:date%"), FixedDates::now(),
                       QStringLiteral("Unsupported macro format")},
        DateStringCase{"unknown length formats as none", QStringLiteral("%date:dateLength=tiny:timeLength=short:date%"),
                       utc(2025, 1, 8, 15), QStringLiteral("4:00\u202FPM")},
        DateStringCase{"minus three days", shifted(QStringLiteral("-3"), QStringLiteral("days")), utc(2025, 1, 8),
                       QStringLiteral("Jan 5, 2025, 1:00\u202FPM")},
        DateStringCase{"a month after 31 January", shifted(QStringLiteral("+1"), QStringLiteral("months")),
                       utc(2025, 1, 31), QStringLiteral("Feb 28, 2025, 1:00\u202FPM")},
        DateStringCase{"an hour past 23 moves to the next day", shifted(QStringLiteral("1"), QStringLiteral("hours")),
                       utc(2025, 1, 8, 22, 30), QStringLiteral("Jan 9, 2025, 12:30\u202FAM")},
        DateStringCase{"leading blank leaves the date", shifted(QStringLiteral(" 1"), QStringLiteral("days")),
                       utc(2025, 1, 8), QStringLiteral("Jan 8, 2025, 1:00\u202FPM")},
        DateStringCase{"unknown unit leaves the date", shifted(QStringLiteral("1"), QStringLiteral("weeks")),
                       utc(2025, 1, 8), QStringLiteral("Jan 8, 2025, 1:00\u202FPM")},
        DateStringCase{"beyond 64 bits leaves the date",
                       shifted(QStringLiteral("99999999999999999999"), QStringLiteral("days")), utc(2025, 1, 8),
                       QStringLiteral("Jan 8, 2025, 1:00\u202FPM")},
        DateStringCase{"64-bit offsets are out of range",
                       shifted(QStringLiteral("9223372036854775807"), QStringLiteral("seconds")), utc(2025, 1, 8),
                       QStringLiteral("Unsupported macro format")},
        DateStringCase{"dates beyond the calendar are out of range",
                       shifted(QStringLiteral("-2147483648"), QStringLiteral("years")), utc(2025, 1, 8),
                       QStringLiteral("Unsupported macro format")}),
    CaseName());

// en_US uses AM/PM in its own styles, but %HH still renders 17:05 in 24-hour digits, and %h gives
// the 12-hour "5".
TEST(DateMacrosTest, hoursStayIn24HourDigitsWhereTheLocalePrefersAmPm)
{
    FixedDates dates("en_US", "UTC");
    EXPECT_EQ(interpreter().customDateString(QStringLiteral("%HH%1111%mm"), utc(2025, 1, 8, 17, 5)),
              QStringLiteral("17:05"));
    EXPECT_EQ(interpreter().customDateString(QStringLiteral("%h"), utc(2025, 1, 8, 17, 5)), QStringLiteral("5"));
}

TEST(DateMacrosTest, formatsInTheUsersLocale)
{
    // A de_DE locale gives German month and weekday names; 1 March 2025 was a Saturday.
    FixedDates dates("de_DE", "Europe/Berlin");
    EXPECT_EQ(
        interpreter().dateString(QStringLiteral("%date:dateLength=long:timeLength=none:date%"), utc(2025, 3, 1), true),
        QStringLiteral("1. März 2025"));
    EXPECT_EQ(interpreter().customDateString(QStringLiteral("%EEEE"), utc(2025, 3, 1)), QStringLiteral("Samstag"));
}

TEST(DateMacrosTest, dateMathIsUnchangedOrShiftedOrOutOfRange)
{
    FixedDates dates("en_US", "UTC");
    const QDateTime date = utc(2025, 1, 8);
    // Math is applied only when both math and mathType are present and non-empty; otherwise the
    // date comes back as given. Going one year from 29 February 2024 lands on 28 February 2025,
    // and the smallest 64-bit number of minutes gives nullopt.
    EXPECT_EQ(interpreter().applyDateMath(QStringLiteral("%date:math=2:date%"), date), date);
    EXPECT_EQ(interpreter().applyDateMath(QStringLiteral("%date:mathType=days:date%"), date), date);
    EXPECT_EQ(interpreter().applyDateMath(QStringLiteral("%date:math=:mathType=days:date%"), date), date);
    EXPECT_EQ(interpreter().applyDateMath(QStringLiteral("%date:math=-90:mathType=seconds:date%"), date),
              date.addSecs(-90));
    EXPECT_EQ(interpreter().applyDateMath(QStringLiteral("%date:math=1:mathType=years:date%"), utc(2024, 2, 29)),
              utc(2025, 2, 28));
    EXPECT_EQ(
        interpreter().applyDateMath(QStringLiteral("%date:math=-9223372036854775808:mathType=minutes:date%"), date),
        std::nullopt);
    // Without math the date is formatted as given.
    EXPECT_EQ(
        interpreter().dateString(
            QStringLiteral("%date:dateLength=short:timeLength=none:math=-9223372036854775808:mathType=minutes:date%"),
            date, false),
        QStringLiteral("1/8/25"));
}

TEST(DateMacrosTest, splitsCustomFormatsIntoTokens)
{
    // Known components become tokens, and literal text is split into one element per
    // user-perceived character, so "ab" gives two elements.
    const QList<DateTokenElement> tokens = interpreter().dateTokens(QStringLiteral("%dd.%MM"));
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(std::get<DateToken>(tokens[0]).representedString(), QStringLiteral("%dd"));
    EXPECT_EQ(std::get<QString>(tokens[1]), QStringLiteral("."));
    EXPECT_EQ(std::get<DateToken>(tokens[2]), DateToken(QStringLiteral("%MM")));

    EXPECT_EQ(interpreter().dateTokens(QStringLiteral("ab")),
              (QList<DateTokenElement>{QStringLiteral("a"), QStringLiteral("b")}));
    // "%2" comes back as "%2222", the same form as the written-out escape, and unknown runs such
    // as "%x", or a lone "%" at the end, still come back as tokens.
    EXPECT_EQ(interpreter().dateTokens(QStringLiteral("%1111%2")),
              (QList<DateTokenElement>{QStringLiteral("%1111"), QStringLiteral("%2222")}));
    EXPECT_EQ(interpreter().dateTokens(QStringLiteral("%x%")),
              (QList<DateTokenElement>{DateToken(QStringLiteral("%x")), DateToken(QStringLiteral("%"))}));
    EXPECT_EQ(interpreter().dateTokens(QStringLiteral("👍🏽%d")).size(), 2)
        << "one element per user-perceived character";
}

TEST(DateMacrosTest, textHelpers)
{
    // The expectations treat the second number as an end position clamped to the string: (2, 10)
    // gives "cd", (3, 1) ends before it starts and gives nothing, and (-5, 2) starts at 0.
    // Positions count user-perceived characters, so in "é👍🏽x" the range 1–2 is the emoji alone.
    EXPECT_EQ(TextHelpers::clampedSubstring(QStringLiteral("abcd"), 2, 10), QStringLiteral("cd"));
    EXPECT_EQ(TextHelpers::clampedSubstring(QStringLiteral("abcd"), 3, 1), QString());
    EXPECT_EQ(TextHelpers::clampedSubstring(QStringLiteral("abcd"), -5, 2), QStringLiteral("ab"));
    EXPECT_EQ(TextHelpers::clampedSubstring(QStringLiteral("e\u0301👍🏽x"), 1, 2), QStringLiteral("👍🏽"));
    // Spaces and tabs count as blank, but a newline does not.
    EXPECT_TRUE(TextHelpers::isBlank(QString()));
    EXPECT_TRUE(TextHelpers::isBlank(QStringLiteral("   ")));
    EXPECT_TRUE(TextHelpers::isBlank(QStringLiteral(" \t")));
    EXPECT_FALSE(TextHelpers::isBlank(QStringLiteral("\n")));
    EXPECT_FALSE(TextHelpers::isBlank(QStringLiteral(" x")));
}

TEST(DateTokenCatalogueTest, catalogueIndexesAndTokens)
{
    using namespace DateTokenCatalogue;
    // Samples are rendered from this fixed example date; for instance "%mm" shows "02" because its
    // minute is 2.
    EXPECT_EQ(exampleDate(), QDateTime(QDate(2025, 1, 8), QTime(5, 2, 9), Qt::UTC));
    EXPECT_EQ(definitions(CustomFormatType::date).size(), 21);
    EXPECT_EQ(definitions(CustomFormatType::time).size(), 16);
    EXPECT_EQ(definitions(CustomFormatType::date).value(QStringLiteral("YY")).pattern, QStringLiteral("yy"));
    // Every key of the date catalogue appears in its ordered list, and the ordered list holds no
    // key beyond them.
    EXPECT_EQ(tokenKeys(CustomFormatType::date),
              QSet<QString>(orderedKeys(CustomFormatType::date).cbegin(), orderedKeys(CustomFormatType::date).cend()));

    const QList<TokenGroup> &groups = tokenGroups(CustomFormatType::date);
    QStringList labels;
    for (const TokenGroup &group : groups) {
        labels.append(group.label);
        EXPECT_EQ(group.patternArray.size(), 1);
    }
    EXPECT_EQ(
        labels,
        (QStringList{"Day", "Month", "Year", "Quarter", "Weekday", "Day of Year", "Week of Month", "Week of Year"}));
    EXPECT_EQ(tokenGroups(CustomFormatType::time).first().label, QStringLiteral("Second"));
    EXPECT_EQ(definitions(CustomFormatType::date).value(QStringLiteral("YY")).exampleDateComponent,
              QStringLiteral("25"));

    const DateToken day(QStringLiteral("%dd"));
    EXPECT_EQ(day.label(), QStringLiteral("Day"));
    EXPECT_EQ(day.displayString(),
              definitions(CustomFormatType::date).value(QStringLiteral("dd")).exampleDateComponent);
    EXPECT_EQ(DateToken(QStringLiteral("%mm")).label(), QStringLiteral("Minute"));
    EXPECT_EQ(DateToken(QStringLiteral("%mm")).displayString(), QStringLiteral("02"));
    // A lone "%" has no display string, and an unknown key still describes itself.
    // fromDisplayString maps a sample back to its token, so "2025" gives %Y, and text that is no
    // sample gives nullopt.
    EXPECT_EQ(DateToken(QStringLiteral("%")).displayString(), std::nullopt);
    EXPECT_EQ(DateToken(QStringLiteral("%q")).description(), QStringLiteral("HSDateToken: [%q, n/a]"));
    EXPECT_EQ(DateToken::fromDisplayString(QStringLiteral("2025"))->representedString(), QStringLiteral("%Y"));
    EXPECT_EQ(DateToken::fromDisplayString(QStringLiteral("not a sample")), std::nullopt);
}

} // namespace
