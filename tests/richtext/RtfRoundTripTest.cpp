/*
 * Round-trip tests for writeRtf and readRtf, and for the RTFD writer and reader. richDocument and
 * listNextToSpacedParagraphs build documents with QTextCursor. Each test writes one out, reads it
 * back into a new document, and compares its plain text, its runs from runsOf and its paragraph
 * shapes from paragraphsOf with the original's. Other tests inspect the RTF bytes themselves: only
 * ASCII with Unicode escapes, and pictures embedded as \pngblip or \jpegblip. The RTFD test also
 * parses the archive with RtfdArchive::parse to check that equal attachments are stored once and
 * that same-named ones get distinct names.
 */
#include "RichTextTestSupport.h"
#include "richtext/RtfdArchive.h"

namespace {

// Family and size are set explicitly, so every run compares against a named font rather than the
// document default.
QTextCharFormat plainFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Helvetica")});
    format.setFontPointSize(12);
    return format;
}

// A document with every format the layer keeps.
std::unique_ptr<QTextDocument> richDocument()
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextBlockFormat heading;
    heading.setAlignment(Qt::AlignHCenter);
    heading.setTopMargin(6);
    heading.setBottomMargin(12);
    // Applies to the empty document's first block: the heading is centred, with 6 above and 12
    // below.
    cursor.setBlockFormat(heading);
    QTextCharFormat format = plainFormat();
    format.setFontFamilies({QStringLiteral("Times New Roman")});
    format.setFontPointSize(18);
    format.setFontWeight(QFont::Bold);
    // The braces and the backslash must be escaped by the writer and restored by the reader.
    cursor.insertText(QStringLiteral("Grüße {aus} \\ Zürich"), format);

    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setLeftMargin(36);
    body.setRightMargin(18);
    // A negative first-line indent makes a hanging paragraph against the left margin of 36.
    body.setTextIndent(-12);
    // 150 with ProportionalHeight means 150% of the normal line height.
    body.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    // One tab of each kind, at 72, 144 and 216.
    body.setTabPositions({QTextOption::Tab(72, QTextOption::LeftTab), QTextOption::Tab(144, QTextOption::RightTab),
                          QTextOption::Tab(216, QTextOption::CenterTab)});
    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("plain "), plainFormat());
    format = plainFormat();
    format.setFontItalic(true);
    cursor.insertText(QStringLiteral("italic "), format);
    format = plainFormat();
    format.setFontUnderline(true);
    cursor.insertText(QStringLiteral("under "), format);
    format = plainFormat();
    format.setFontStrikeOut(true);
    // The tab character inside the text exercises the tab stops set above.
    cursor.insertText(QStringLiteral("struck\t"), format);
    format = plainFormat();
    format.setForeground(QColor(0x12, 0x34, 0x56));
    format.setBackground(QColor(0xff, 0xee, 0x00));
    cursor.insertText(QStringLiteral("coloured"), format);
    format = plainFormat();
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText(QStringLiteral("2"), format);
    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Superscript and subscript in a row, differing only in vertical alignment, so they must stay
    // two runs.
    cursor.insertText(QStringLiteral("i"), format);
    format = plainFormat();
    format.setAnchor(true);
    // The href holds &, braces and a backslash, and each must survive the RTF field escaping.
    format.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c={2}\\"));
    format.setFontUnderline(true);
    cursor.insertText(QStringLiteral("a link"), format);
    // An emoji outside the BMP, a no-break space, and a line separator U+2028 that must stay
    // inside the paragraph.
    cursor.insertText(QStringLiteral(" 😀 a\u00a0b\u2028next line"), plainFormat());

    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    cursor.insertBlock(QTextBlockFormat(), plainFormat());
    // `list` is kept so that "third" can rejoin it later.
    QTextList *list = cursor.createList(bullets);
    cursor.insertText(QStringLiteral("first"), plainFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"), plainFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(2);
    cursor.insertBlock();
    // Moves this new block into a decimal list one level deeper.
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("nested"), plainFormat());
    cursor.insertBlock();
    // Moves the block holding "third" back into the bullet list, so that list spans blocks 2, 3
    // and 5 around the nested block 4.
    list->add(cursor.block());
    cursor.insertText(QStringLiteral("third"), plainFormat());
    cursor.insertBlock(QTextBlockFormat(), plainFormat());
    // Clears the block format so "end" stands in no list.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.insertText(QStringLiteral("end"), plainFormat());
    return document;
}

// The block properties the round trip must keep, with the list's style and indent folded in.
struct ParagraphShape {
    int alignment;
    qreal left, right, indent, top, bottom, lineHeight;
    int lineHeightType;
    QList<QTextOption::Tab> tabs;
    // 0 when the block belongs to no list, as is listIndent.
    int listStyle;
    int listIndent;

    bool operator==(const ParagraphShape &) const = default;
};

// Prints the number of tabs only, not each tab.
void PrintTo(const ParagraphShape &shape, std::ostream *out)
{
    *out << "align " << shape.alignment << " margins " << shape.left << '/' << shape.right << '/' << shape.top << '/'
         << shape.bottom << " indent " << shape.indent << " line " << shape.lineHeight << '/' << shape.lineHeightType
         << " tabs " << shape.tabs.size() << " list " << shape.listStyle << '/' << shape.listIndent;
}

std::vector<ParagraphShape> paragraphsOf(const QTextDocument &document)
{
    std::vector<ParagraphShape> shapes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        QTextList *list = block.textList();
        shapes.push_back({static_cast<int>(f.alignment() & Qt::AlignHorizontal_Mask), f.leftMargin(), f.rightMargin(),
                          f.textIndent(), f.topMargin(), f.bottomMargin(), f.lineHeight(), f.lineHeightType(),
                          f.tabPositions(), list ? list->format().style() : 0, list ? list->format().indent() : 0});
    }
    return shapes;
}

TEST(RtfRoundTrip, KeepsTextFormatsParagraphsAndLists)
{
    const auto original = richDocument();
    const QByteArray rtf = RichText::writeRtf(*original);
    RichTextReadResult result;
    const auto copy = readRtfText(rtf, &result);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // An empty message means the reader reported nothing for a text it read in full.
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(RichText::plainString(*copy), RichText::plainString(*original));
    // runsOf merges equal neighbours, so a copy split into other fragments still compares equal.
    EXPECT_EQ(runsOf(*copy), runsOf(*original));
    EXPECT_EQ(paragraphsOf(*copy), paragraphsOf(*original));
    // Same list object for items split by the nested list: numbering continues.
    EXPECT_EQ(copy->findBlockByNumber(2).textList(), copy->findBlockByNumber(5).textList());
}

// Lists next to spaced paragraphs, in the places where a reader's paragraph
// state changes: the paragraph right after a list, and a list that ends the text.
std::unique_ptr<QTextDocument> listNextToSpacedParagraphs(bool endsInAList)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextBlockFormat spaced;
    spaced.setTopMargin(6);
    spaced.setBottomMargin(12);
    cursor.setBlockFormat(spaced);
    cursor.insertText(QStringLiteral("before"), plainFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    cursor.insertBlock(QTextBlockFormat(), plainFormat());
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("first item"), plainFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second item"), plainFormat());
    // The paragraph after the list takes `spaced` again: the copy must give it no list style and
    // must keep its margins.
    cursor.insertBlock(spaced, plainFormat());
    cursor.insertText(QStringLiteral("after the list, spaced as the paragraph before it"), plainFormat());
    cursor.insertBlock(QTextBlockFormat(), plainFormat());
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("another item"), plainFormat());
    QTextBlockFormat centred = spaced;
    centred.setAlignment(Qt::AlignHCenter);
    // Centred and spaced, right after the second list.
    cursor.insertBlock(centred, plainFormat());
    cursor.insertText(QStringLiteral("after the other list"), plainFormat());
    // The text ends either in a numbered list or in a right-aligned spaced paragraph; the loop in
    // the test below tries both.
    if (endsInAList) {
        QTextListFormat numbers;
        numbers.setStyle(QTextListFormat::ListDecimal);
        numbers.setIndent(1);
        cursor.insertBlock(QTextBlockFormat(), plainFormat());
        cursor.createList(numbers);
        cursor.insertText(QStringLiteral("last item"), plainFormat());
    } else {
        QTextBlockFormat last = spaced;
        last.setAlignment(Qt::AlignRight);
        cursor.insertBlock(last, plainFormat());
        cursor.insertText(QStringLiteral("last paragraph"), plainFormat());
    }
    return document;
}

TEST(RtfRoundTrip, KeepsTheParagraphAfterAListAndAListAtTheEnd)
{
    for (const bool endsInAList : {false, true}) {
        // Marks any failure with the variant that caused it.
        SCOPED_TRACE(endsInAList ? "ends in a list" : "ends in a paragraph");
        const auto original = listNextToSpacedParagraphs(endsInAList);

        RichTextReadResult result;
        const auto copy = readRtfText(RichText::writeRtf(*original), &result);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(RichText::plainString(*copy), RichText::plainString(*original));
        EXPECT_EQ(paragraphsOf(*copy), paragraphsOf(*original));

        QTextDocument stored;
        // The same check through the RTFD writer and reader.
        ASSERT_TRUE(RichText::readRtfd(RichText::writeRtfd(*original), stored).ok);
        EXPECT_EQ(paragraphsOf(stored), paragraphsOf(*original));
    }
}

TEST(RtfRoundTrip, WritesOnlyAsciiWithUnicodeEscapes)
{
    const QByteArray rtf = RichText::writeRtf(*richDocument());
    // Every byte is below 0x80, so any character outside ASCII can only appear as an escape.
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(rtf.contains("\\u252\\'fc")); // ü, with its Latin-1 byte for older readers
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?")); // 😀 as its two UTF-16 halves
}

TEST(RtfRoundTrip, EmbedsPicturesAsPict)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before "));
    TextAttachment png = pngAttachment();
    // The display size of 40 x 30 must survive the round trip.
    png.displaySize = QSizeF(40, 30);
    RichText::insertAttachment(cursor, png);
    TextAttachment jpeg;
    jpeg.contents = pictureBytes("JPEG", Qt::blue);
    jpeg.fileName = QStringLiteral("photo.jpg");
    jpeg.fileType = QString::fromLatin1(UniformType::jpeg);
    RichText::insertAttachment(cursor, jpeg);
    cursor.insertText(QStringLiteral(" after"));

    const QByteArray rtf = RichText::writeRtf(document);
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    EXPECT_TRUE(rtf.contains("\\jpegblip"));
    const auto copy = readRtfText(rtf);
    // Each picture reads back as one U+FFFC.
    EXPECT_EQ(RichText::plainString(*copy), QStringLiteral("before \uFFFC\uFFFC after"));
    const QList<TextAttachment> attachments = RichText::attachments(*copy);
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].contents, png.contents);
    EXPECT_EQ(attachments[0].fileType, QString::fromLatin1(UniformType::png));
    EXPECT_EQ(attachments[0].displaySize, QSizeF(40, 30));
    EXPECT_EQ(attachments[1].contents, jpeg.contents);
    EXPECT_EQ(attachments[1].fileType, QString::fromLatin1(UniformType::jpeg));
}

TEST(RtfdRoundTrip, KeepsAttachmentBytesNamesAndTypes)
{
    auto document = richDocument();
    QTextCursor cursor(document.get());
    // Attachments go after "end", at the end of the document.
    cursor.movePosition(QTextCursor::End);
    TextAttachment gif;
    gif.contents = pictureBytes("GIF", Qt::green);
    gif.fileName = QStringLiteral("Animated Ärger.gif");
    gif.fileType = QString::fromLatin1(UniformType::gif);
    TextAttachment pdf;
    pdf.contents = QByteArray("%PDF-1.4 not really a pdf");
    pdf.fileName = QStringLiteral("notes.pdf");
    pdf.fileType = QString::fromLatin1(UniformType::pdf);
    RichText::insertAttachment(cursor, pngAttachment());
    RichText::insertAttachment(cursor, gif);
    RichText::insertAttachment(cursor, pdf);
    // Same name and same bytes as the first attachment, so it must be stored once.
    RichText::insertAttachment(cursor, pngAttachment()); // the same file twice
    RichText::insertAttachment(cursor,
                               pngAttachment(QStringLiteral("picture.png"), Qt::yellow)); // same name, other bytes

    const QByteArray archive = RichText::writeRtfd(*document);
    ASSERT_TRUE(RichText::isRtfd(archive));
    QTextDocument copy;
    const RichTextReadResult result = RichText::readRtfd(archive, copy);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(RichText::plainString(copy), RichText::plainString(*document));
    EXPECT_EQ(runsOf(copy), runsOf(*document));

    const QList<TextAttachment> before = RichText::attachments(*document);
    const QList<TextAttachment> after = RichText::attachments(copy);
    ASSERT_EQ(after.size(), 5);
    for (qsizetype i = 0; i < after.size(); ++i) {
        // Bytes and types are compared in document order, index by index.
        EXPECT_EQ(after[i].contents, before[i].contents) << i;
        EXPECT_EQ(after[i].fileType, before[i].fileType) << i;
    }
    EXPECT_EQ(after[0].fileName, QStringLiteral("picture.png"));
    EXPECT_EQ(after[1].fileName, QStringLiteral("Animated Ärger.gif"));
    EXPECT_EQ(after[2].fileName, QStringLiteral("notes.pdf"));
    EXPECT_EQ(after[3].fileName, QStringLiteral("picture.png"));
    // The second distinct picture.png gets " 1" before its extension.
    EXPECT_EQ(after[4].fileName, QStringLiteral("picture 1.png"));

    const auto parsed = RtfdArchive::parse(archive);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->files.size(), 5); // TXT.rtf and four distinct files
}

} // namespace
