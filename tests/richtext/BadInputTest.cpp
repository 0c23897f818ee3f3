/*
 * Feeds broken RTF and RTFD bytes to the readers and checks what survives. The RTF cases go
 * through readRtfText, which fills a RichTextReadResult: ok says the data was RTF at all, and a
 * non-empty message says it was damaged on the way. The RTFD cases are assembled byte by byte with
 * number, name, fileRecord, folder and archiveOf, so each test sets every count and length the
 * reader meets. Attachments are checked by their names, their contents and the placeholder
 * characters left in the text.
 */
#include "RichTextTestSupport.h"
#include "richtext/RtfdArchive.h"

#include <QPainter>
#include <QUrl>
#include <QtEndian>

namespace {

// One RTF case holds the input bytes, the plain text expected back and whether the reader must
// report damage; name becomes the gtest case name.
struct BadRtf {
    const char *name;
    QByteArray rtf;
    QString recovered;
    bool damaged;
};

class BadRtfInput : public ::testing::TestWithParam<BadRtf>
{};

// Broken or hostile RTF gives what could be read, and says so.
TEST_P(BadRtfInput, GivesTheRecoverableText)
{
    RichTextReadResult result;
    const auto document = readRtfText(GetParam().rtf, &result);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(RichText::plainString(*document), GetParam().recovered);
    // Damage is signalled only by a non-empty message, which is printed when the expectation
    // fails.
    EXPECT_EQ(!result.message.isEmpty(), GetParam().damaged) << result.message.toStdString();
}

QByteArray deeplyNested(int depth)
{
    // Wraps "deep" in depth groups inside one RTF group; at depth 200000 the reader must still
    // give "deep end" without reporting damage.
    return "{\\rtf1 " + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + " end}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRtfInput,
    ::testing::Values(
        BadRtf{"UnclosedGroups", "{\\rtf1 {\\b bold {\\i both", QStringLiteral("bold both"), true},
        BadRtf{"StrayClosingBraces", "{\\rtf1 text}}} more", QStringLiteral("text"), false},
        BadRtf{"HugeBinaryLength", "{\\rtf1 a{\\pict\\pngblip\\bin4294967295 xyz}b}", QStringLiteral("a"), true},
        BadRtf{"BinaryInText", "{\\rtf1 a\\bin3 {}zb}", QStringLiteral("ab"), false},
        BadRtf{"DeepNesting", deeplyNested(200000), QStringLiteral("deep end"), false},
        BadRtf{"HugeParameters",
               "{\\rtf1\\fs99999999999999\\li-99999999999\\sl999999999999\\tx99999999999 big\\ls2147483647\\ilvl-5 "
               "x\\u99999999999 \\uc-7 y}",
               QStringLiteral("bigx\uFFFDy"), false},
        BadRtf{"TruncatedEscape", "{\\rtf1 a\\'4", QStringLiteral("a"), true},
        BadRtf{"TrailingBackslash", "{\\rtf1 a\\", QStringLiteral("a"), true},
        BadRtf{"UnknownDestinationsSkipped",
               "{\\rtf1 a{\\*\\unknown {nested} text}{\\info{\\title t}}{\\*\\generator g;}b}", QStringLiteral("ab"),
               false},
        BadRtf{"UnknownWordsIgnored", "{\\rtf1 \\foo\\bar12 a\\zzz-3 b}", QStringLiteral("ab"), false},
        BadRtf{"BadPicture", "{\\rtf1 a{\\pict\\pngblip 00ff00zz}b}", QStringLiteral("ab"), false},
        BadRtf{"LoneSurrogate", "{\\rtf1\\uc0 \\u-10179 x}", QStringLiteral("\xD83Dx"), false},
        BadRtf{"FieldWithoutResult", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}}after}", QStringLiteral("after"),
               false},
        BadRtf{"AttachmentInsideTextGroup", "{\\rtf1 {\\b x{\\NeXTGraphic a.png\n}\\'ac more} end}",
               QStringLiteral("x more end"), false},
        BadRtf{"AttachmentWithoutArchive", "{\\rtf1 a{{\\NeXTGraphic ../../etc/passwd \\width10\n}\\'ac}b}",
               QStringLiteral("ab"), false}),
    [](const ::testing::TestParamInfo<BadRtf> &param) { return std::string(param.param.name); });

// Each input fails outright: ok is false, a message is given, and the returned document exists but
// is empty.
TEST(BadRtfInputs, RefusesDataThatIsNoRtf)
{
    // The last input is the RTFD magic "rtfd" with four zero bytes, which the RTF reader must not
    // take as RTF.
    for (const QByteArray &data : {QByteArray(), QByteArray("hello"), QByteArray("{\\rtx1 a}"), QByteArray("{"),
                                   QByteArray("rtfd\0\0\0\0", 8)}) {
        RichTextReadResult result;
        const auto document = readRtfText(data, &result);
        EXPECT_FALSE(result.ok) << data.toStdString();
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_TRUE(document->isEmpty());
    }
}

// A picture whose header claims 65,535 x 65,535 pixels (a GIF of 35 bytes)
// stands in the text as a placeholder that is never decoded, and the
// attachment keeps its bytes unchanged.
TEST(BadPictureInputs, APictureClaimingMorePixelsThanTheLimitIsShownAsAPlaceholder)
{
    TextAttachment attachment;
    attachment.contents = QByteArray::fromHex("474946383961ffffffff800000000000ffffff2c00000000ffffffff0002024401003b");
    attachment.fileName = QStringLiteral("big.gif");
    attachment.fileType = QString::fromLatin1(UniformType::gif);
    // Pins the payload at 35 bytes, so the data is tiny beside the size its header claims.
    ASSERT_EQ(attachment.contents.size(), 35);
    QTextDocument document;
    QTextCursor cursor(&document);
    RichText::insertAttachment(cursor, attachment);
    const QList<TextAttachment> kept = RichText::attachments(document);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().contents, attachment.contents);
    // The attachment is the first fragment of the first block; its image format's name is the key
    // under which the document holds the placeholder image.
    const QTextImageFormat shown = document.begin().begin().fragment().charFormat().toImageFormat();
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(shown.name()));
    EXPECT_EQ(resource.typeId(), QMetaType::QImage);
    // Painting the document with its placeholder must simply run to the end; nothing is checked on
    // the page.
    QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    document.drawContents(&painter);
}

// Every prefix of a real document reads without harm and gives text from its start.
TEST(BadRtfInputs, EveryTruncationReadsSafely)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Grüße "), bold);
    cursor.insertText(QStringLiteral("aus 😀 {Zürich}\n"));
    RichText::insertAttachment(cursor, pngAttachment());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org"));
    cursor.insertText(QStringLiteral("link"), link);
    const QByteArray rtf = RichText::writeRtf(source);
    const QByteArray archive = RichText::writeRtfd(source);
    const QString full = RichText::plainString(source);
    ASSERT_FALSE(full.isEmpty());
    for (qsizetype length = 0; length <= rtf.size(); ++length) {
        QTextDocument document;
        RichText::readRtf(rtf.left(length), document);
        const QString text = RichText::plainString(document);
        // A cut inside "\pard" reads as "\par": compare without paragraph ends.
        const QString start = QString(text).remove(u'\n').left(3);
        // Only the first three characters without newlines are compared. Any prefix whose text
        // starts differently from the full document fails, while losses later in the text pass.
        ASSERT_TRUE(QString(full).remove(u'\n').startsWith(start)) << length << ' ' << text.toStdString();
    }
    // The RTFD prefixes are only read and flattened, and no outcome is checked.
    for (qsizetype length = 0; length <= archive.size(); ++length) {
        QTextDocument document;
        RichText::readRtfd(archive.left(length), document);
        RichText::plainString(document);
    }
}

// Four little-endian bytes, the unit of every RTFD kind, count and length in these tests:
// number(1) is 01 00 00 00.
QByteArray number(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A name is its byte length, then its bytes: name("ab") is 02 00 00 00 'a' 'b'.
QByteArray name(const QByteArray &text)
{
    return number(static_cast<quint32>(text.size())) + text;
}

// A file record is kind 1, then the content length, then the contents.
QByteArray fileRecord(const QByteArray &contents)
{
    return number(1) + number(static_cast<quint32>(contents.size())) + contents;
}

// A folder with the given entries, laid out as the archive's writer does it.
QByteArray folder(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    // Kind 3 and the entry count come first, then all names, then all body lengths, then all
    // bodies, so the i-th name pairs with the i-th body.
    QByteArray out = number(3) + number(static_cast<quint32>(entries.size()));
    for (const auto &entry : entries)
        out += name(entry.first);
    for (const auto &entry : entries)
        out += number(static_cast<quint32>(entry.second.size()));
    for (const auto &entry : entries)
        out += entry.second;
    return out;
}

QByteArray archiveOf(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    return "rtfd" + number(0) + folder(entries).mid(0);
}

TEST(BadRtfdInputs, HostileNamesNeverBecomePaths)
{
    // The three attachments name a path with parent steps, a nested path and ".." alone, and the
    // archive holds files under exactly those names.
    const QByteArray rtf = "{\\rtf1 a{{\\NeXTGraphic ../../evil.png \\width20 \\height20\n}\\'ac}"
                           "b{{\\NeXTGraphic dir/sub/other.png\n}\\'ac}c{{\\NeXTGraphic ..\n}\\'ac}}";
    const QByteArray png = pngAttachment().contents;
    QTextDocument document;
    const RichTextReadResult result = RichText::readRtfd(archiveOf({{"TXT.rtf", fileRecord(rtf)},
                                                                    {"../../evil.png", fileRecord(png)},
                                                                    {"dir/sub/other.png", fileRecord(png)},
                                                                    {"..", fileRecord(png)}}),
                                                         document);
    ASSERT_TRUE(result.ok);
    const QList<TextAttachment> attachments = RichText::attachments(document);
    ASSERT_EQ(attachments.size(), 3);
    EXPECT_EQ(attachments[0].fileName, QStringLiteral("evil.png"));
    EXPECT_EQ(attachments[1].fileName, QStringLiteral("other.png"));
    // Each name keeps only its last component; ".." has none left and falls back to "Attachment".
    EXPECT_EQ(attachments[2].fileName, QStringLiteral("Attachment"));
    // Written again, the names stay single safe components.
    const auto written = RtfdArchive::parse(RichText::writeRtfd(document));
    ASSERT_TRUE(written);
    for (const RtfdArchive::File &file : written->files) {
        EXPECT_FALSE(file.name.contains(u'/')) << file.name.toStdString();
        EXPECT_NE(file.name, QStringLiteral(".."));
    }
}

TEST(BadRtfdInputs, StepsOverRecordsOfUnknownKinds)
{
    const QByteArray rtf = "{\\rtf1 x{{\\NeXTGraphic a.png\n}\\'ac}}";
    const QByteArray png = pngAttachment().contents;
    // A kind 2 record with a six-byte body sits between the text and the picture; the read must
    // step over it by its length and still find a.png.
    const QByteArray symbolicLink = number(2) + number(6) + "target";
    QTextDocument document;
    const RichTextReadResult result = RichText::readRtfd(
        archiveOf({{"TXT.rtf", fileRecord(rtf)}, {"link", symbolicLink}, {"a.png", fileRecord(png)}}), document);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    // U+FFFC stands for each attachment in the plain string.
    EXPECT_EQ(RichText::plainString(document), QStringLiteral("x\uFFFC"));
}

TEST(BadRtfdInputs, AcceptsMetadataEntriesPaddedLengthsAndWrappedFiles)
{
    const QByteArray rtf = "{\\rtf1 x{{\\NeXTGraphic a.png\n}\\'ac}y{{\\NeXTGraphic b.png\n}\\'ac}}";
    const QByteArray png = pngAttachment().contents;
    // This record is kind 1, then 0x80000000, the real length, a count of 5 and five zero bytes
    // before the PNG; the reader must still yield the PNG bytes exactly.
    const QByteArray padded = number(1) + number(0x80000000) + number(static_cast<quint32>(png.size())) + number(5)
        + QByteArray(5, '\0') + png;
    // The entry named b.png is itself a folder holding the PNG under ".", beside a preferred-name
    // entry and a "." entry of thirty 1 bytes. The reader must take the PNG from inside it.
    const QByteArray wrapped = folder({{"..", fileRecord(png)},
                                       {"__@PreferredName@__", fileRecord("b.png")},
                                       {".", fileRecord(QByteArray(30, '\1'))}});
    QTextDocument document;
    const RichTextReadResult result = RichText::readRtfd(archiveOf({{"TXT.rtf", fileRecord(rtf)},
                                                                    {"a.png", padded},
                                                                    {"b.png", wrapped},
                                                                    {"__@UTF8PreferredName@__", fileRecord("doc")},
                                                                    {".", fileRecord(QByteArray(30, '\1'))}}),
                                                         document);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    EXPECT_EQ(RichText::plainString(document), QStringLiteral("x\uFFFCy\uFFFC"));
    const QList<TextAttachment> attachments = RichText::attachments(document);
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].contents, png);
    EXPECT_EQ(attachments[1].contents, png);
}

struct BadArchive {
    const char *name;
    QByteArray data;
};

class BadRtfdInput : public ::testing::TestWithParam<BadArchive>
{};

TEST_P(BadRtfdInput, FailsWithAMessage)
{
    QTextDocument document;
    const RichTextReadResult result = RichText::readRtfd(GetParam().data, document);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_TRUE(document.isEmpty());
}

// Each turn wraps the previous record as the only TXT.rtf entry of a new folder, so the text lies
// depth folders down.
QByteArray nestedFolders(int depth)
{
    QByteArray inner = fileRecord("{\\rtf1 deep}");
    for (int i = 0; i < depth; ++i)
        inner = folder({{"TXT.rtf", inner}});
    return "rtfd" + number(0) + inner;
}

// HugeEntryCount and HugeNameLength claim far more data than follows, HugeFileLength and
// HugePadding carry lengths near 2^32, NotAFolder puts a file record where the top folder belongs,
// and FolderBomb nests 64 folders; each must fail with a message and an empty document.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRtfdInput,
    ::testing::Values(
        BadArchive{"Empty", "rtfd"}, BadArchive{"HugeEntryCount", "rtfd" + number(0) + number(3) + number(0xFFFFFFFF)},
        BadArchive{"HugeNameLength", "rtfd" + number(0) + number(3) + number(1) + number(0x7FFFFFFF) + "T"},
        BadArchive{"HugeFileLength", archiveOf({{"TXT.rtf", number(1) + number(0xFFFFFFF0) + "{\\rtf1"}})},
        BadArchive{"HugePadding",
                   archiveOf({{"TXT.rtf", number(1) + number(0x80000000) + number(4) + number(0xFFFFFFF0)}})},
        BadArchive{"NoText", archiveOf({{"image.png", fileRecord("png")}})},
        BadArchive{"NotAFolder", "rtfd" + number(0) + fileRecord("{\\rtf1 a}")},
        BadArchive{"FolderBomb", nestedFolders(64)}),
    [](const ::testing::TestParamInfo<BadArchive> &param) { return std::string(param.param.name); });

} // namespace
