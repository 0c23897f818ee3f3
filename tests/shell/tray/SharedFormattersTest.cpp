/*
 * Checks the tray's shared formatters against fixed English output: durations spelled out in
 * words, byte counts kept to kilobytes or megabytes, and relative dates measured against a fixed
 * now, so no result depends on the clock. The fixture sets the default locale to US English before
 * each test and puts the system locale back after it, so the expected strings hold on any machine.
 */
#include "shell/tray/SharedFormatters.h"

#include "support/TestEnvironment.h"

#include <QLocale>

namespace {

class SharedFormattersTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(SharedFormattersTest, DurationsInFullWords)
{
    const MeasurementFormatter formatter;
    EXPECT_EQ(formatter.stringFromSeconds(1), "1 second");
    EXPECT_EQ(formatter.stringFromSeconds(0.5), "0.5 seconds");
    EXPECT_EQ(formatter.stringFromSeconds(2), "2 seconds");
}

TEST_F(SharedFormattersTest, ByteCountsInKilobytesOrMegabytesOnly)
{
    const ByteCountFormatter formatter;
    // Sizes count in thousands: 1 byte rounds up to 1 KB, 999,499 stays below a megabyte,
    // 1,550,000 shows one decimal as 1.6 MB, and 4,000,000,000 stays in megabytes with a grouping
    // comma instead of moving to a larger unit.
    const QList<std::pair<qint64, QString>> cases{
        {1, "1 KB"},         {499, "1 KB"},         {12'345, "12 KB"},           {999'499, "999 KB"},
        {1'000'000, "1 MB"}, {1'550'000, "1.6 MB"}, {4'000'000'000, "4,000 MB"},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(formatter.stringFromByteCount(bytes), expected) << bytes;
}

TEST_F(SharedFormattersTest, RelativeDatesNameTheDayWhereTheyCan)
{
    const RelativeDateTimeFormatter formatter;
    const QDateTime now(QDate(2026, 3, 18), QTime(12, 0));
    const QList<std::pair<QDateTime, QString>> cases{
        {now.addDays(-1), "yesterday"},          {now.addDays(1), "tomorrow"},
        {now.addDays(-3), "3 days ago"},         {now.addDays(14), "in 2 weeks"},
        {now.addSecs(-2 * 3600), "2 hours ago"}, {now.addDays(-400), "last year"},
        {now.addDays(-800), "2 years ago"},
    };
    // Compared in lower case, so the capitalisation the formatter chooses is not what is checked.
    for (const auto &[date, expected] : cases)
        EXPECT_EQ(formatter.localizedString(date, now).toLower(), expected) << date.toString().toStdString();
}

// A desktop session without a language (LANG=C, as on a bare server) still
// reads English sentences with English plurals.
TEST_F(SharedFormattersTest, TheCLocaleReadsEnglish)
{
    // Overrides the fixture's English default for this test only; TearDown still restores the
    // system locale.
    QLocale::setDefault(QLocale::c());
    const QDateTime now(QDate(2026, 3, 18), QTime(12, 0));
    EXPECT_EQ(RelativeDateTimeFormatter().localizedString(now.addSecs(-1), now).toLower(), "1 second ago");
    EXPECT_EQ(MeasurementFormatter().stringFromSeconds(1), "1 second");
}

} // namespace
