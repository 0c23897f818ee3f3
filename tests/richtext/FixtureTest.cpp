/*
 * Reads RTF saved by other writers, kept as files under ZS_RICHTEXT_FIXTURES, and checks what the
 * reader makes of it. A parameterized test compares each fixture's plain string and requires a
 * read with ok set and no message. The other tests pick fragments by their text with fragmentWith
 * and check fonts, colours, links, paragraph formats, lists and pictures. One test wraps a fixture
 * in an RTFD archive built in memory, so its attachment resolves to a file.
 */
#include "RichTextTestSupport.h"
#include "richtext/RtfdArchive.h"

#include <QFile>

namespace {

// A file that does not open adds a non-fatal failure naming it, and the test goes on with whatever
// readAll returns.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZS_RICHTEXT_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The picture bytes that the attachment read from word.rtf, and the one stored in the archive
// built from cocoa-textedit.rtf, must equal.
const QByteArray redPixels = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001049444154789c63f8cfc000440c"
    "100a001fee03fd8b5f14d40000000049454e44ae426082");

// A fixture file name and the plain string it must read to.
struct FixtureCase {
    const char *file;
    QString plain;
};

class OtherWriters : public ::testing::TestWithParam<FixtureCase>
{};

// What other programs' RTF holds, read as text: the fixtures' plain strings.
TEST_P(OtherWriters, ReadAsText)
{
    RichTextReadResult result;
    const auto document = readRtfText(fixture(GetParam().file), &result);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    EXPECT_EQ(RichText::plainString(*document).toStdU16String(), GetParam().plain.toStdU16String());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OtherWriters,
    ::testing::Values(
        FixtureCase{"pandoc.rtf",
                    QStringLiteral("Heading\nSome bold, italic and struck text with code, café and “quotes” — and a "
                                   "link.\n•\tfirst item\n•\tsecond item\n1.\tone\n2.\ttwo\n\uFFFC\n")},
        // The attachment has no file in plain RTF: it is dropped with its placeholder.
        FixtureCase{"cocoa-textedit.rtf",
                    QStringLiteral("Hello world, café €5 and 😀.\nCentered and gone and a link.\nfirst\nsecond\none\n"
                                   "Image: \ncode")},
        FixtureCase{"word.rtf",
                    QStringLiteral("Bold text, Käse, Привет, Да.\nlink text red2x\nitem one\nsub item\n\uFFFC\n")},
        FixtureCase{"libreoffice.rtf",
                    QStringLiteral("Plain bold italic red marked € and 日本\nLibreOffice centered\nBullet one\nNested\n"
                                   "Numbered\n\uFFFCafter image\n")},
        FixtureCase{"mac-roman.rtf", QStringLiteral("Café • “quoted” naïve, same é\n")}),
    [](const ::testing::TestParamInfo<FixtureCase> &param) {
        // gtest names allow only letters, digits and underscores: "cocoa-textedit.rtf" keeps the
        // part before the first dot and drops the hyphens, giving "cocoatextedit".
        return QString::fromLatin1(param.param.file).section(u'.', 0, 0).remove(u'-').toStdString();
    });

// Walks the blocks in order and returns the first fragment whose text contains the given text, so
// a short pattern matches its earliest occurrence; with no match it records a failure and returns
// a default fragment.
const QTextFragment fragmentWith(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment();
        }
    }
    ADD_FAILURE() << "no fragment with " << text.toStdString();
    return {};
}

TEST(OtherWritersFormats, CocoaTextEditHeaderWordsListsAndLinks)
{
    const auto document = readRtfText(fixture("cocoa-textedit.rtf"));
    const QTextCharFormat world = fragmentWith(*document, QStringLiteral("world")).charFormat();
    // The family must stay the single name "Helvetica-Bold", and the weight must separately reach
    // bold.
    EXPECT_EQ(world.fontFamilies().toStringList(), QStringList{QStringLiteral("Helvetica-Bold")});
    EXPECT_TRUE(world.fontWeight() >= QFont::Bold);
    EXPECT_EQ(world.fontPointSize(), 12);
    EXPECT_TRUE(fragmentWith(*document, QStringLiteral("Centered")).charFormat().fontUnderline());
    EXPECT_TRUE(fragmentWith(*document, QStringLiteral("gone")).charFormat().fontStrikeOut());
    // The first fragment containing " and " must not carry the strike-out of "gone".
    EXPECT_FALSE(fragmentWith(*document, QStringLiteral(" and ")).charFormat().fontStrikeOut());
    const QTextCharFormat link = fragmentWith(*document, QStringLiteral("a link")).charFormat();
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(link.foreground().color(), QColor(251, 0, 7));
    EXPECT_EQ(link.background().color(), QColor(255, 251, 0));
    // Only the horizontal bits of the alignment are compared, so a vertical flag does not matter.
    EXPECT_EQ(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextList *bullets = document->findBlockByNumber(2).textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    // The same pointer shows that blocks 2 and 3 are items of one list, not two lists.
    EXPECT_EQ(bullets, document->findBlockByNumber(3).textList());
    const QTextList *numbers = document->findBlockByNumber(4).textList();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    // The first block must carry twelve tab stops, the first at position 28.3.
    EXPECT_EQ(document->findBlockByNumber(0).blockFormat().tabPositions().size(), 12);
    EXPECT_EQ(document->findBlockByNumber(0).blockFormat().tabPositions().first().position, 28.3);
}

TEST(OtherWritersFormats, CocoaTextEditRtfdWithItsAttachment)
{
    RtfdArchive archive;
    // Builds the archive in memory from the fixture as TXT.rtf plus the picture under "Pasted
    // Graphic.png", then serialises it for readRtfd.
    archive.files = {{QStringLiteral("TXT.rtf"), fixture("cocoa-textedit.rtf")},
                     {QStringLiteral("Pasted Graphic.png"), redPixels}};
    QTextDocument document;
    const RichTextReadResult result = RichText::readRtfd(archive.serialize(), document);
    ASSERT_TRUE(result.ok);
    // Read as plain RTF, the same fixture gives "Image: " with no placeholder; with the file
    // present, U+FFFC stands there.
    EXPECT_TRUE(RichText::plainString(document).contains(QStringLiteral("Image: \uFFFC\n")));
    const QList<TextAttachment> attachments = RichText::attachments(document);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].contents, redPixels);
    EXPECT_EQ(attachments[0].fileName, QStringLiteral("Pasted Graphic.png"));
    EXPECT_EQ(attachments[0].fileType, QString::fromLatin1(UniformType::png));
    EXPECT_EQ(attachments[0].displaySize, QSizeF(40, 30));
}

TEST(OtherWritersFormats, WordFieldsPicturesListsAndCodePages)
{
    const auto document = readRtfText(fixture("word.rtf"));
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("link text")).charFormat().anchorHref(),
              QStringLiteral("https://example.com/page#section"));
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("Привет")).charFormat().fontFamilies().toStringList(),
              QStringList{QStringLiteral("Arial Cyr")});
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("red")).charFormat().foreground().color(), QColor(255, 0, 0));
    // The first fragment containing "2" must be superscript, which holds only while no earlier
    // fragment contains a 2.
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("2")).charFormat().verticalAlignment(),
              QTextCharFormat::AlignSuperScript);
    const QTextBlockFormat linkParagraph = document->findBlockByNumber(1).blockFormat();
    EXPECT_EQ(linkParagraph.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The space before, the fixed line height of 18 and the right alignment all belong to block 1,
    // the link paragraph.
    EXPECT_EQ(linkParagraph.topMargin(), 6);
    EXPECT_EQ(linkParagraph.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_EQ(linkParagraph.lineHeight(), 18);
    const QTextList *top = document->findBlockByNumber(2).textList();
    const QTextList *nested = document->findBlockByNumber(3).textList();
    ASSERT_TRUE(top && nested);
    EXPECT_EQ(top->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(nested->format().style(), QTextListFormat::ListLowerAlpha);
    // The nested list is lower-alpha and indented two levels.
    EXPECT_EQ(nested->format().indent(), 2);
    const QList<TextAttachment> pictures = RichText::attachments(*document);
    ASSERT_EQ(pictures.size(), 1); // the metafile twin in \nonshppict is skipped
    EXPECT_EQ(pictures[0].contents, redPixels);
    EXPECT_EQ(pictures[0].displaySize, QSizeF(2.25, 2.25)); // 30 twips at 150 %
}

TEST(OtherWritersFormats, LibreOfficeShapesListsAndHighlight)
{
    const auto document = readRtfText(fixture("libreoffice.rtf"));
    // The highlight must come through as a yellow background on "marked".
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("marked")).charFormat().background().color(), QColor(255, 255, 0));
    EXPECT_TRUE(fragmentWith(*document, QStringLiteral("bold")).charFormat().fontWeight() >= QFont::Bold);
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("Plain")).charFormat().fontFamilies().toStringList(),
              QStringList{QStringLiteral("Liberation Serif")});
    EXPECT_EQ(fragmentWith(*document, QStringLiteral("LibreOffice")).charFormat().anchorHref(),
              QStringLiteral("https://www.libreoffice.org/"));
    // Block 3 holds "Nested" in a circle-bulleted list and block 4 holds "Numbered" in a decimal
    // one, following the lines of the plain string.
    EXPECT_EQ(document->findBlockByNumber(3).textList()->format().style(), QTextListFormat::ListCircle);
    EXPECT_EQ(document->findBlockByNumber(4).textList()->format().style(), QTextListFormat::ListDecimal);
    const QList<TextAttachment> pictures = RichText::attachments(*document);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].displaySize, QSizeF(30, 30));
}

} // namespace
