#include "transfer/CSVParser.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *name;
    QString text;
    QChar separator;
    QStringList headers;
    QList<QStringList> rows;
};

class CSVParserCases : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(CSVParserCases, SplitsHeaderAndRows)
{
    const ParseCase &c = GetParam();
    const CSVParser parser(c.text, c.separator);
    EXPECT_EQ(parser.headers(), c.headers);
    EXPECT_EQ(parser.rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CSVParserCases,
    ::testing::Values(
        ParseCase{"BlankLinesAndCrLfVanish",
                  QStringLiteral("Title,Abbreviation\r\nHello,;hi\r\n\r\n  \r\nBye,;by\r\n"),
                  u',',
                  {QStringLiteral("Title"), QStringLiteral("Abbreviation")},
                  {{QStringLiteral("Hello"), QStringLiteral(";hi")}, {QStringLiteral("Bye"), QStringLiteral(";by")}}},
        ParseCase{"QuotedSeparator",
                  QStringLiteral("h\na;\"b;c\";d"),
                  u';',
                  {QStringLiteral("h")},
                  {{QStringLiteral("a"), QStringLiteral("b;c"), QStringLiteral("d")}}},
        ParseCase{"DoubledQuotesBecomeOne",
                  QStringLiteral("h\n\"say \"\"hi\"\" now\""),
                  u',',
                  {QStringLiteral("h")},
                  {{QStringLiteral("say \"hi\" now")}}},
        ParseCase{"QuotedFieldOverLines",
                  QStringLiteral("h\n\"one\n\ntwo\",x"),
                  u',',
                  {QStringLiteral("h")},
                  {{QStringLiteral("one\n\ntwo"), QStringLiteral("x")}}},
        ParseCase{"TrailingSeparatorGivesEmptyField",
                  QStringLiteral("h\na,b,"),
                  u',',
                  {QStringLiteral("h")},
                  {{QStringLiteral("a"), QStringLiteral("b"), QString()}}},
        ParseCase{"TwoQuotesAreEmpty",
                  QStringLiteral("h\n\"\", \"x\""),
                  u',',
                  {QStringLiteral("h")},
                  {{QString(), QStringLiteral(" \"x\"")}}},
        ParseCase{"LoneQuoteStaysAndRunsToTheEnd",
                  QStringLiteral("h\na,\"\nb"),
                  u',',
                  {QStringLiteral("h")},
                  {{QStringLiteral("a"), QStringLiteral("\"\nb")}}},
        ParseCase{
            "OnlyHeader", QStringLiteral("Title\tText"), u'\t', {QStringLiteral("Title"), QStringLiteral("Text")}, {}},
        ParseCase{"RowsKeepTheirLength",
                  QStringLiteral("a,b\n1\n1,2,3"),
                  u',',
                  {QStringLiteral("a"), QStringLiteral("b")},
                  {{QStringLiteral("1")}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}},
        ParseCase{"NothingButBlankLines", QStringLiteral("\n \t\n"), u',', {}, {}}),
    [](const ::testing::TestParamInfo<ParseCase> &testCase) { return std::string(testCase.param.name); });

TEST(CSVParser, GivenHeadersMakeEveryLineARow)
{
    const CSVParser parser(QStringLiteral("a,b\nc,d"), u',', QStringList{QStringLiteral("x")});
    EXPECT_EQ(parser.headers(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(parser.rows().size(), 2);
}

TEST(CSVParser, UnbalancedQuoteInALargeTextIsReadInOnePass)
{
    // Quadratic joining would take minutes here.
    QString text = QStringLiteral("h\n\"");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("field,other\n");
    const CSVParser parser(text, u',');
    ASSERT_EQ(parser.rows().size(), 1);
    EXPECT_EQ(parser.rows().first().size(), 1);
}

TEST(CSVParser, DecodeStripsTheByteOrderMarkAndRefusesOtherEncodings)
{
    EXPECT_EQ(CSVParser::decode(QByteArray("\xef\xbb\xbf"
                                           "Caf\xc3\xa9")),
              QStringLiteral("Café"));
    EXPECT_FALSE(CSVParser::decode(QByteArray("Caf\xe9")).has_value());
}

} // namespace
