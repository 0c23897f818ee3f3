// A text beyond what one snippet may hold is refused as it is read, with the
// bound in a sentence, before the reader builds the rest of it.
#include "RichTextTestSupport.h"
#include "richtext/RtfdArchive.h"

#include <QFile>
#include <QtEndian>

namespace {

// A one-colour PNG: small as a file, `width` x `height` pixels once decoded.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Builds an RTFD archive whose TXT.rtf refers to one picture `references` times through
// \NeXTGraphic and which stores that picture once under `name`.
QByteArray rtfdWithPicture(const QByteArray &picture, int references, const QByteArray &name = "p.png")
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    // Each reference counts as its own picture, even though the archive stores the file once.
    for (int i = 0; i < references; ++i)
        rtf += "{{\\NeXTGraphic " + name + " \\width200 \\height200}\xac}";
    rtf += "}";
    RtfdArchive archive;
    archive.files = {{QStringLiteral("TXT.rtf"), rtf}, {QString::fromLatin1(name), picture}};
    return archive.serialize();
}

// A HEIC picture of 1024 x 1024 pixels, which Qt's own readers don't know.
QByteArray heic1024()
{
    // ZS_RICHTEXT_FIXTURES names the fixture folder; a file that cannot be opened gives an empty
    // array.
    QFile file(QStringLiteral(ZS_RICHTEXT_FIXTURES "/square-1024.heic"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each "\b a\b0 b" is two bold switches, so switchesPerParagraph / 2 repeats give that many
// switches a paragraph, rounded down to an even number.
QByteArray rtfOfSwitches(int paragraphs, int switchesPerParagraph)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        for (int i = 0; i < switchesPerParagraph / 2; ++i)
            rtf += "\\b a\\b0 b";
        rtf += "\\par ";
    }
    return rtf + "}";
}

struct Beyond {
    const char *name;
    QByteArray data;
    const char *message; // empty: read within the limits
};

class SnippetLimitsOnRead : public ::testing::TestWithParam<Beyond>
{};

// read is given snippetLimits; a case with an empty message must read fully, any other must fail
// with exactly that message.
TEST_P(SnippetLimitsOnRead, RefuseWithTheBoundOrReadWithin)
{
    QTextDocument document;
    const RichTextReadResult result = RichText::read(GetParam().data, document, RichText::snippetLimits());
    const QString expected = QString::fromUtf8(GetParam().message);
    if (expected.isEmpty()) {
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_FALSE(result.beyondLimits);
        EXPECT_FALSE(document.isEmpty());
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.beyondLimits);
    EXPECT_EQ(result.message, expected);
    // Refused before building: the document stays empty rather than holding part of the text.
    EXPECT_TRUE(document.isEmpty());
}

// Paragraphs are counted, not breaks: 9,999 newlines make 10,000 paragraphs and pass, while 10,000
// make 10,001. Bold switches: 20 paragraphs of 500 make 10,000 and pass; 21 make 10,500; one
// paragraph of 1,002 passes the 1,000 bound for a single paragraph. Two 5000 x 5000 pictures are
// 50,000,000 pixels, well past the 32 x 1,048,576 pixels that 32 HEIC pictures fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnippetLimitsOnRead,
    ::testing::Values(
        Beyond{"PlainTextOfAMillionCharacters", QByteArray(1'000'000, 'a'), ""},
        Beyond{"PlainTextOfMoreCharacters", QByteArray(1'000'001, 'a'),
               "The text holds more than 1,000,000 characters, more than one snippet can hold."},
        Beyond{"PlainTextOfTenThousandParagraphs", QByteArray(9'999, '\n'), ""},
        Beyond{"PlainTextOfMoreParagraphs", QByteArray(10'000, '\n'),
               "The text holds more than 10,000 paragraphs, more than one snippet can hold."},
        Beyond{"RtfOfMoreCharacters", "{\\rtf1 " + QByteArray(1'000'001, 'a') + "}",
               "The text holds more than 1,000,000 characters, more than one snippet can hold."},
        Beyond{"RtfOfMoreParagraphs", "{\\rtf1 " + QByteArray("x\\par ").repeated(10'000) + "}",
               "The text holds more than 10,000 paragraphs, more than one snippet can hold."},
        Beyond{"RtfSwitchingBoldOftenInManyParagraphs", rtfOfSwitches(20, 500), ""},
        Beyond{"RtfSwitchingBoldInOneParagraph", rtfOfSwitches(1, 1'002),
               "A paragraph of the text changes its formatting more than 1,000 times, more than one snippet can "
               "hold."},
        Beyond{"RtfSwitchingBoldTooOftenOverall", rtfOfSwitches(21, 500),
               "The text changes its formatting more than 10,000 times, more than one snippet can hold."},
        Beyond{"OnePictureReferencedAHundredTimes", rtfdWithPicture(pngOf(100, 100), 100), ""},
        Beyond{"OnePictureReferencedMoreOften", rtfdWithPicture(pngOf(100, 100), 101),
               "The text holds more than 100 pictures and attachments, more than one snippet can hold."},
        Beyond{"PicturesOfMorePixelsTogether", rtfdWithPicture(pngOf(5000, 5000), 2),
               "The pictures of the text are larger than 128 MB of pixels together, more than one snippet can "
               "hold."},
        // 32 pictures of a megapixel are the whole pixel bound.
        Beyond{"HeicPicturesOfAllThePixels", rtfdWithPicture(heic1024(), 32, "p.heic"), ""},
        Beyond{"HeicPicturesOfMorePixelsTogether", rtfdWithPicture(heic1024(), 33, "p.heic"),
               "The pictures of the text are larger than 128 MB of pixels together, more than one snippet can "
               "hold."},
        Beyond{"HtmlOfMoreParagraphs", "<html><body>" + QByteArray("<p>x</p>").repeated(10'001) + "</body></html>",
               "The text holds more than 10,000 paragraphs, more than one snippet can hold."}),
    [](const ::testing::TestParamInfo<Beyond> &param) { return std::string(param.param.name); });

// Archive entries are counted as each folder's count is read, before any entry.
QByteArray archiveClaiming(quint32 entries, const QByteArray &rest)
{
    // Writes "rtfd", then three values as four little-endian bytes each, the last being the
    // claimed entry count, and then `rest`.
    QByteArray data("rtfd");
    char number[4];
    for (const quint32 value : {0u, 3u, entries}) {
        qToLittleEndian(value, number);
        data.append(number, 4);
    }
    return data + rest;
}

TEST(RtfdArchiveEntries, MoreThanTheBoundAreRefusedBeforeAnyIsRead)
{
    // parse reports through these flags; tooMany marks an archive refused for its entry count.
    bool damaged = false;
    bool tooMany = false;
    // A header claiming a million entries in a few bytes: refused, not read as far as the data goes.
    EXPECT_FALSE(RtfdArchive::parse(archiveClaiming(1'000'000, QByteArray(64, '\0')), &damaged, &tooMany));
    EXPECT_TRUE(tooMany);

    RtfdArchive archive;
    // Exactly maxEntries entries must parse; the one added below must be refused.
    for (quint32 i = 0; i < RtfdArchive::maxEntries; ++i)
        archive.files.append({QStringLiteral("e%1").arg(i), QByteArray()});
    EXPECT_TRUE(RtfdArchive::parse(archive.serialize(), &damaged, &tooMany));
    EXPECT_FALSE(tooMany);
    archive.files.append({QStringLiteral("one more"), QByteArray()});
    EXPECT_FALSE(RtfdArchive::parse(archive.serialize(), &damaged, &tooMany));
    EXPECT_TRUE(tooMany);

    QTextDocument document;
    // readRtfd turns the same refusal into a message stating the bound.
    const RichTextReadResult result = RichText::readRtfd(archive.serialize(), document);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("The rich text archive holds more than 1,000 files."));
}

TEST(RtfdArchiveEntries, NestedFoldersCountTowardsTheSameBound)
{
    // The top folder: one entry, a folder record of 1,000 entries.
    QByteArray inner;
    char number[4];
    const auto append = [&](quint32 value) {
        qToLittleEndian(value, number);
        inner.append(number, 4);
    };
    append(3);
    // The inner record claims maxEntries entries of its own.
    append(RtfdArchive::maxEntries);
    QByteArray top = "rtfd";
    for (const quint32 value : {0u, 3u, 1u, 1u}) {
        qToLittleEndian(value, number);
        top.append(number, 4);
    }
    // The top folder's single entry, "x", followed by the byte length of the inner record.
    top += "x";
    qToLittleEndian(quint32(inner.size()), number);
    top.append(number, 4);
    bool tooMany = false;
    // The inner record's entries plus the top entry exceed the bound, although neither folder
    // alone holds more than maxEntries.
    EXPECT_FALSE(RtfdArchive::parse(top + inner, nullptr, &tooMany));
    EXPECT_TRUE(tooMany);
}

} // namespace
