/*
 * Checks CSVParser on text and on raw bytes. A parameterised table feeds text and a separator and
 * compares the header list, taken from the first non-blank record, and the rows after it. The
 * standalone tests cover headers passed in, an unclosed quote in a large text, UTF-8 decoding and
 * refusal, and the caps maxRows, maxFieldBytes and maxFieldsPerRow. Going past any cap refuses the
 * whole file: problem() names why, and headers and rows are both empty, never cut short.
 */
#include "transfer/CSVParser.h"

#include <gtest/gtest.h>

namespace {

// One table row: a gtest name, the input with its separator, and the expected header list and
// rows.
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

// Quotes are special only at a field's start: in TwoQuotesAreEmpty the second field begins with a
// space, so its quotes stay as text. An unclosed quote keeps the quote and takes the rest of the
// text, line breaks included. Rows are neither padded nor cut to the header's length. The last
// lambda makes each case's name its gtest name, so the names must stay unique and valid as
// identifiers.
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
    // Passing headers makes the first line data too: "a,b" and "c,d" give two rows.
    const CSVParser parser(QStringLiteral("a,b\nc,d"), u',', QStringList{QStringLiteral("x")});
    EXPECT_EQ(parser.headers(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(parser.rows().size(), 2);
}

TEST(CSVParser, UnbalancedQuoteInALargeTextIsReadInOnePass)
{
    // Quadratic joining would take minutes here.
    QString text = QStringLiteral("h\n\"");
    // 200000 lines of 12 characters follow the opening quote; with no closing quote all of it is
    // the one field of the one row.
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("field,other\n");
    const CSVParser parser(text, u',');
    ASSERT_EQ(parser.rows().size(), 1);
    EXPECT_EQ(parser.rows().first().size(), 1);
}

TEST(CSVParser, SkipsTheByteOrderMarkAndRefusesOtherEncodings)
{
    // The byte order mark comes first, then the UTF-8 bytes of the expected header; the two lines
    // after it hold only non-ASCII space characters.
    const CSVParser utf8(QByteArray("\xef\xbb\xbf"
                                    "Caf\xc3\xa9\xc2\xa0\n\xc2\xa0\n\xe3\x80\x80"),
                         u',');
    EXPECT_EQ(utf8.problem(), CSVParser::Problem::none);
    // The header keeps its trailing no-break space: such spaces make a line blank but are not
    // trimmed from fields.
    EXPECT_EQ(utf8.headers(), QStringList{QStringLiteral("Café\u00a0")});
    EXPECT_EQ(utf8.rowCount(), 0) << "lines of wide spaces are blank";
    // Neither byte string is valid UTF-8; each is refused with no headers read.
    for (const QByteArray &bytes : {QByteArray("h\nCaf\xe9"), QByteArray("h\nCaf\xc3")}) {
        const CSVParser latin1(bytes, u',');
        EXPECT_EQ(latin1.problem(), CSVParser::Problem::notUtf8);
        EXPECT_TRUE(latin1.headers().isEmpty());
    }
}

// A file from outside is refused whole when it is more than snippets can be.
TEST(CSVParser, TooManyRowsOrTooLongAFieldRefuseTheFile)
{
    // A "Title" header followed by count lines of "a", so rowCount should equal count.
    const auto lines = [](qsizetype count) {
        QByteArray text("Title\n");
        for (qsizetype i = 0; i < count; ++i)
            text += "a\n";
        return text;
    };
    EXPECT_EQ(CSVParser(lines(CSVParser::maxRows), u',').rowCount(), CSVParser::maxRows);
    // One row over the cap refuses every row and the header, not just the last row.
    const CSVParser tooMany(lines(CSVParser::maxRows + 1), u',');
    EXPECT_EQ(tooMany.problem(), CSVParser::Problem::tooManyRows);
    EXPECT_EQ(tooMany.rowCount(), 0);
    EXPECT_TRUE(tooMany.headers().isEmpty());

    const QByteArray longest(CSVParser::maxFieldBytes, 'x');
    // A field of exactly maxFieldBytes bytes is kept whole.
    EXPECT_EQ(CSVParser("h\n" + longest + ",b", u',').row(0).first().size(), CSVParser::maxFieldBytes);
    // The first case has one byte over the cap. In the second, the unclosed quote stays in its
    // field, as in LoneQuoteStaysAndRunsToTheEnd, so the field is maxFieldBytes + 1 bytes.
    for (const QByteArray &text : {QByteArray("h\n" + longest + "x,b"), QByteArray("h\n\"" + longest)}) {
        const CSVParser tooLong(text, u',');
        EXPECT_EQ(tooLong.problem(), CSVParser::Problem::fieldTooLarge);
        EXPECT_EQ(tooLong.rowCount(), 0);
    }
}

// A row of more fields than the cap refuses the file, a header row or a data row alike.
TEST(CSVParser, TooManyFieldsInARowRefuseTheFile)
{
    // maxFieldsPerRow - 1 copies of "a," plus a final "a" give exactly maxFieldsPerRow fields.
    const QByteArray widest = QByteArray("a,").repeated(CSVParser::maxFieldsPerRow - 1) + "a";
    EXPECT_EQ(CSVParser(widest + "\nb", u',').headers().size(), CSVParser::maxFieldsPerRow);
    EXPECT_EQ(CSVParser("h\n" + widest, u',').row(0).size(), CSVParser::maxFieldsPerRow);
    // One extra ",a" on the header, or on the second data row after a valid row "b"; either
    // refuses the whole file.
    for (const QByteArray &text : {QByteArray(widest + ",a\nb"), QByteArray("h\nb\n" + widest + ",a")}) {
        const CSVParser tooWide(text, u',');
        EXPECT_EQ(tooWide.problem(), CSVParser::Problem::tooManyFields);
        EXPECT_TRUE(tooWide.headers().isEmpty());
        EXPECT_EQ(tooWide.rowCount(), 0);
    }
}

} // namespace
