/*
 * Checks writeInlineHtml, which writes a document read from RTF as HTML that sits inside another
 * element. Each InlineCase gives an RTF text, strings the HTML must contain and strings it must
 * not; the test reads the RTF with readRtf, writes inline HTML and checks both lists. The cases
 * show that emphasis, links, escaping, and colours and sizes of part of the text stay, while
 * paragraph breaks become <br>, list markers become text, and the text's base font and size are
 * left out.
 */
#include "RichTextTestSupport.h"

namespace {

// An RTF text, what its inline HTML must hold and what it must not.
struct InlineCase {
    const char *name;
    const char *rtf;
    // Matched case-sensitively.
    QStringList holds;
    // Matched ignoring case, so "<P" counts as a block as well.
    QStringList lacks;
};

// Lets GoogleTest print a case by its name alone.
void PrintTo(const InlineCase &inlineCase, std::ostream *out)
{
    *out << inlineCase.name;
}

class InlineHtmlTest : public ::testing::TestWithParam<InlineCase>
{};

// A web editor puts block elements in paragraphs of their own, and a font,
// size or colour given for the whole text over the field's own.
TEST_P(InlineHtmlTest, keepsTheTextsOwnFormattingInline)
{
    const InlineCase &inlineCase = GetParam();
    QTextDocument document;
    ASSERT_TRUE(RichText::readRtf(QByteArray(inlineCase.rtf), document).ok);
    const QString html = RichText::writeInlineHtml(document);
    for (const QString &held : inlineCase.holds)
        EXPECT_TRUE(html.contains(held)) << "no \"" << held.toStdString() << "\" in " << html.toStdString();
    for (const QString &lacked : inlineCase.lacks)
        EXPECT_FALSE(html.contains(lacked, Qt::CaseInsensitive))
            << "\"" << lacked.toStdString() << "\" in " << html.toStdString();
}

// Opening tags that must not appear; "<h" also catches <html>, <head>, <hr> and headings.
const QStringList kBlocks{QStringLiteral("<p"),     QStringLiteral("<div"), QStringLiteral("<body"),
                          QStringLiteral("<table"), QStringLiteral("<ul"),  QStringLiteral("<ol"),
                          QStringLiteral("<h")};

// \fs counts half-points: \fs20 is the 10pt body size and is left out, while \fs36 on "42" becomes
// 18pt against a 12pt base that must not be written.
INSTANTIATE_TEST_SUITE_P(
    Texts, InlineHtmlTest,
    ::testing::Values(
        InlineCase{
            "boldItalicAndALinkInTheBodyFont",
            R"({\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;}\f0\fs20 Dear {\b Ada}, {\i see} )"
            R"({\field{\*\fldinst HYPERLINK "https://example.org/?a=1&b=2"}{\fldrslt our site}} now.})",
            {QStringLiteral("Dear <b>Ada</b>, <i>see</i> "),
             QStringLiteral("<a href=\"https://example.org/?a=1&amp;b=2\">our site</a> now.")},
            kBlocks
                + QStringList{QStringLiteral("font-size"), QStringLiteral("font-family"), QStringLiteral("Helvetica")}},
        InlineCase{"paragraphsAreLineBreaks",
                   R"({\rtf1\ansi\fs24 12 Harbour Lane\par Portsmouth <PO1>\par})",
                   {QStringLiteral("12 Harbour Lane<br>Portsmouth &lt;PO1&gt;")},
                   kBlocks},
        InlineCase{
            "aColourAndASizeOfPartOfTheTextStay",
            R"({\rtf1\ansi{\colortbl;\red255\green0\blue0;}\fs24 Total: {\cf1\fs36 42} euros})",
            {QStringLiteral("<span style=\"font-size:18pt;color:#ff0000\">42</span>"), QStringLiteral("Total: ")},
            kBlocks + QStringList{QStringLiteral("font-size:12pt")}},
        InlineCase{
            "aListKeepsItsMarkers",
            R"({\rtf1\ansi{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\'02\'00.;}}\listid1}})"
            R"({\*\listoverridetable{\listoverride\listid1\ls1}}\pard\ls1 first\par\pard\ls1 second\par})",
            {QStringLiteral("1. first<br>2. second")},
            kBlocks}),
    [](const ::testing::TestParamInfo<InlineCase> &inlineCase) { return std::string(inlineCase.param.name); });

} // namespace
