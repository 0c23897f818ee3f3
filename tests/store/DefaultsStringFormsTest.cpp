/*
 * Checks that the string forms used for stored defaults read back what they wrote for a set, a
 * locale and a date, and what each reader gives for text it cannot take: no set, no locale, or the
 * current time for a date.
 */
#include "store/DefaultsStringForms.h"

#include "support/TestEnvironment.h"

namespace {

using namespace DefaultsStringForms;

TEST(DefaultsStringFormsTest, aSetRoundTripsAndBadTextGivesNone)
{
    const QSet<QString> set{QStringLiteral("Mr."), QStringLiteral("e.g."), QStringLiteral("\"quoted\"")};
    EXPECT_EQ(setFromString(stringFromSet(set)), set);
    EXPECT_EQ(setFromString(stringFromSet({})), QSet<QString>());
    // Plain text, a JSON object and an array of numbers are all refused: only text shaped like
    // what stringFromSet() writes gives a set.
    for (const char *bad : {"not json", "{\"a\": 1}", "[1, 2]"})
        EXPECT_EQ(setFromString(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(DefaultsStringFormsTest, aLocaleRoundTrips)
{
    EXPECT_EQ(localeFromString(stringFromLocale(QLocale(QStringLiteral("de_DE")))), QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(localeFromString(QStringLiteral("[]")), std::nullopt);
}

TEST(DefaultsStringFormsTest, aDateRoundTripsAndBadTextGivesNow)
{
    const QDateTime date(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
    EXPECT_EQ(dateFromString(stringFromDate(date)), date);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime parsed = dateFromString(QStringLiteral("yesterday"));
    // A bad date falls back to the current time, checked with one second of slack on each side.
    EXPECT_GE(parsed, before.addSecs(-1));
    EXPECT_LE(parsed, QDateTime::currentDateTime().addSecs(1));
}

} // namespace
