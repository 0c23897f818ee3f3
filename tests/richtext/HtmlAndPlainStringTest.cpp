/*
 * Tests how RichText turns a QTextDocument into plain text and HTML, and how it reads HTML and
 * other forms back. Documents are built with QTextCursor and insertAttachment, then checked
 * through plainString, attachments, writeHtml and readHtml. ReadByContent instead feeds raw bytes
 * to read, which must pick the form from the content. Attachments are followed across a fragment
 * copy, where restoreAttachmentResources runs after insertFragment before the target can resolve
 * the picture. The HTML reader must keep paragraph and list formats and must not load any picture
 * or style sheet named by path or URL.
 */
#include "RichTextTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace {

TEST(PlainString, OneUnitPerDocumentPosition)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a\u00a0b\u2028c"));
    cursor.insertBlock();
    RichText::insertAttachment(cursor, pngAttachment());
    cursor.insertText(QStringLiteral("😀"));
    cursor.insertBlock();
    const QString plain = RichText::plainString(document);
    // Each position gives one UTF-16 unit: block breaks become \n, the attachment becomes U+FFFC
    // and the emoji takes its two surrogate units, so the text counts 5 + 1 + 3 + 1 = 10.
    EXPECT_EQ(plain, QStringLiteral("a\u00a0b\u2028c\n\uFFFC😀\n"));
    // characterCount also counts the separator after the last block: the three blocks give 5+1,
    // 3+1 and 0+1, so 11 positions against 10 units.
    EXPECT_EQ(plain.size(), document.characterCount() - 1);
    // Because units and positions agree, an index into the plain string is a document position;
    // here the attachment's index lands on the object replacement character.
    EXPECT_EQ(document.characterAt(static_cast<int>(plain.indexOf(u'\uFFFC'))),
              QChar(QChar::ObjectReplacementCharacter));
}

TEST(Attachments, TakeNothingFromThePictureBefore)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    TextAttachment sized = pngAttachment(QStringLiteral("big.png"));
    sized.displaySize = QSizeF(80, 60);
    RichText::insertAttachment(cursor, sized);
    // The cursor still stands right after the sized picture, so this insert checks that the new
    // attachment takes neither its display size nor its file name.
    RichText::insertAttachment(cursor, pngAttachment(QStringLiteral("own.png"), Qt::green));
    const QList<TextAttachment> attachments = RichText::attachments(document);
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].displaySize, QSizeF(80, 60));
    // An attachment made without a displaySize reads back with an empty size.
    EXPECT_TRUE(attachments[1].displaySize.isEmpty());
    EXPECT_EQ(attachments[1].fileName, QStringLiteral("own.png"));
}

TEST(Attachments, TravelWithCopiedFragments)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    cursor.insertText(QStringLiteral("x"));
    RichText::insertAttachment(cursor, pngAttachment(QStringLiteral("dot.png"), Qt::blue));
    cursor.select(QTextCursor::Document);
    const QTextDocumentFragment fragment = cursor.selection();

    QTextDocument target;
    // restoreAttachmentResources runs after insertFragment; the checks below expect it to have
    // registered the picture bytes in the target under the image format's name.
    QTextCursor(&target).insertFragment(fragment);
    RichText::restoreAttachmentResources(target);
    const QList<TextAttachment> attachments = RichText::attachments(target);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].fileName, QStringLiteral("dot.png"));
    EXPECT_EQ(attachments[0].contents, pngAttachment(QStringLiteral("dot.png"), Qt::blue).contents);
    // The first fragment of the first block is the "x", so one step lands on the picture's
    // fragment.
    QTextBlock::iterator image = target.begin().begin();
    ++image; // after the "x"
    const QTextImageFormat format = image.fragment().charFormat().toImageFormat();
    // The image format's name must resolve to an image resource held by the target document
    // itself.
    EXPECT_TRUE(target.resource(QTextDocument::ImageResource, QUrl(format.name())).isValid());
}

TEST(Html, RoundTripKeepsFormatsAndPictureBytes)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0x11, 0x22, 0x33));
    cursor.insertText(QStringLiteral("Grüße "), bold);
    RichText::insertAttachment(cursor, pngAttachment());
    cursor.insertText(QStringLiteral(" end"), QTextCharFormat());

    const QString html = RichText::writeHtml(document);
    // Pictures go out inline as base64 data URLs, and the HTML carries no "zs-attachment" text.
    EXPECT_TRUE(html.contains(QStringLiteral("data:image/png;base64,")));
    EXPECT_FALSE(html.contains(QStringLiteral("zs-attachment")));
    QTextDocument copy;
    ASSERT_TRUE(RichText::readHtml(html, copy).ok);
    EXPECT_EQ(RichText::plainString(copy), RichText::plainString(document));
    const QList<TextAttachment> attachments = RichText::attachments(copy);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].contents, pngAttachment().contents);
    EXPECT_EQ(attachments[0].fileType, QString::fromLatin1(UniformType::png));
    const QTextCharFormat first = copy.begin().begin().fragment().charFormat();
    // Compared with >= rather than ==, so a heavier weight read back still passes.
    EXPECT_TRUE(first.fontWeight() >= QFont::Bold);
    EXPECT_EQ(first.foreground().color(), QColor(0x11, 0x22, 0x33));
}

TEST(Html, KeepsParagraphFormatsAndLists)
{
    QTextDocument document;
    ASSERT_TRUE(RichText::readHtml(QStringLiteral("<p align=\"center\">first</p><ol><li>one</li><li>two</li></ol>"
                                                  "<p align=\"right\"><i>last</i></p>"),
                                   document)
                    .ok);
    // Four blocks: first, one, two and last; with no empty block at the end there is no trailing
    // newline.
    EXPECT_EQ(RichText::plainString(document), QStringLiteral("first\none\ntwo\nlast"));
    // Alignment also holds vertical flags, so only the horizontal part is compared.
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextList *list = document.findBlockByNumber(1).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
    // Both items must share one QTextList rather than each having a list of its own.
    EXPECT_EQ(list, document.findBlockByNumber(2).textList());
    EXPECT_TRUE(document.lastBlock().blockFormat().alignment() & Qt::AlignRight);
}

// Pictures, style sheets and backgrounds named by path or URL are never loaded.
TEST(Html, LoadsNoOutsideResource)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("local.png"));
    const QString styleSheet = folder.filePath(QStringLiteral("red.css"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngAttachment().contents);
        QFile css(styleSheet);
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("p { color: #ff0000; font-weight: bold }");
    }
    // Six ways in: a linked sheet, an @import, a body background, an absolute path, an https URL
    // and a path relative to the base URL set below.
    const QString html = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\">"
                                        "<style>@import url(\"%2\");</style></head>"
                                        "<body background=\"%3\"><p>a<img src=\"%3\">b<img src=\"%4\">"
                                        "<img src=\"local.png\">c</p></body></html>")
                             .arg(QUrl::fromLocalFile(styleSheet).toString(), styleSheet, picture,
                                  QStringLiteral("https://example.invalid/x.png"));
    QTextDocument document;
    // With this base URL the relative local.png would resolve to the file written above.
    document.setBaseUrl(QUrl::fromLocalFile(folder.path() + u'/'));
    ASSERT_TRUE(RichText::readHtml(html, document).ok);
    // No U+FFFC between a, b and c: each img is dropped rather than kept as an attachment.
    EXPECT_EQ(RichText::plainString(document), QStringLiteral("abc"));
    EXPECT_TRUE(RichText::attachments(document).isEmpty());
    const QTextCharFormat format = document.begin().begin().fragment().charFormat();
    // The sheet would make the text red and bold; neither may appear.
    EXPECT_NE(format.foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(format.fontWeight() >= QFont::Bold);
}

// One ReadByContent case: a test name, the raw bytes, and the plain text they must read as.
struct Sniffed {
    const char *name;
    QByteArray data;
    QString plain;
};

class ReadByContent : public ::testing::TestWithParam<Sniffed>
{};

TEST_P(ReadByContent, TellsTheFormsApart)
{
    QTextDocument document;
    // read gets no hint of the form and must judge from the bytes alone.
    ASSERT_TRUE(RichText::read(GetParam().data, document).ok);
    EXPECT_EQ(RichText::plainString(document), GetParam().plain);
}

// Makes a real archive by writing a plain document with writeRtfd.
QByteArray rtfdOf(const QString &text)
{
    QTextDocument document;
    document.setPlainText(text);
    return RichText::writeRtfd(document);
}

// The RTF case has other bytes and whitespace before {\rtf1 and must still read as RTF; the plain
// case has braces but no RTF header and must keep them as text. Each case's name becomes its test
// name.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadByContent,
    ::testing::Values(Sniffed{"Rtf", "\xef\xbb\xbf \n{\\rtf1 rich}", QStringLiteral("rich")},
                      Sniffed{"Rtfd", rtfdOf(QStringLiteral("archive")), QStringLiteral("archive")},
                      Sniffed{"Html", "<!DOCTYPE html><p>web <b>page</b></p>", QStringLiteral("web page")},
                      Sniffed{"Plain", "just {text}\nline", QStringLiteral("just {text}\nline")}),
    [](const ::testing::TestParamInfo<Sniffed> &param) { return std::string(param.param.name); });

} // namespace
