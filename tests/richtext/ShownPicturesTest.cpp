#include "RichTextTestSupport.h"
#include "support/ScreenshotPicture.h"
#include "support/TestEnvironment.h"

#include "richtext/PictureReading.h"
#include "richtext/ShownPictures.h"
#include "richtext/UnshownPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextDocumentFragment>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

TextAttachment pictureAttachment(const QByteArray &bytes, QSizeF displaySize = {})
{
    return TextAttachment{bytes, QStringLiteral("screenshot.png"), QString::fromLatin1(UniformType::png), displaySize};
}

QVariant shownResource(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                return document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
        }
    }
    return {};
}

// The size the document's picture is drawn from, once it is a decoded image.
QSize decodedSize(const QTextDocument &document)
{
    const QVariant resource = shownResource(document);
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().size();
    if (resource.typeId() == QMetaType::QImage)
        return resource.value<QImage>().size();
    return {};
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZS_RICHTEXT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sentence of the stand-in the document shows for its picture.
QString shownSentence(const QTextDocument &document)
{
    return UnshownPicture::sentenceOf(shownResource(document));
}

bool isDecoded(const QTextDocument &document, QSize size)
{
    return decodedSize(document) == size;
}

void paint(QTextDocument &document)
{
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    document.drawContents(&painter);
}

// Counts the decodes for as long as it lives.
struct CountingDecoder {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);

    CountingDecoder()
    {
        ShownPictures::setDecoder([count = count](const QByteArray &contents, bool *tooLarge) {
            ++*count;
            return PictureReading::read(contents, tooLarge);
        });
    }
    ~CountingDecoder() { ShownPictures::setDecoder(&PictureReading::read); }
};

} // namespace

// A screenshot in a text is drawn from an image decoded at the size it is
// shown at, not from the file's bytes, which Qt would decode at every layout
// and paint; the file goes out byte for byte as it came in.
TEST(ShownPictures, ATextDrawsItsScreenshotFromAnImageOfItsShownSizeAndKeepsTheFile)
{
    const QSize natural(1600, 900);
    const QByteArray bytes = screenshotPng(natural);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Before "));
    RichText::insertAttachment(cursor, pictureAttachment(bytes));
    cursor.insertText(QStringLiteral(" after"));
    document.setDocumentMargin(0);

    // Laid out before the picture is decoded, it already takes the picture's place.
    EXPECT_GE(document.size().width(), natural.width());
    EXPECT_GE(document.size().height(), natural.height());
    EXPECT_NE(shownResource(document).typeId(), QMetaType::QByteArray);
    ASSERT_TRUE(waitUntil([&] { return isDecoded(document, natural); }));
    paint(document);
    EXPECT_GE(document.size().height(), natural.height());

    const QList<TextAttachment> saved = RichText::attachments(document);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().contents, bytes);
    QTextDocument read;
    ASSERT_TRUE(RichText::readRtfd(RichText::writeRtfd(document), read).ok);
    ASSERT_EQ(RichText::attachments(read).size(), 1);
    EXPECT_EQ(RichText::attachments(read).first().contents, bytes);
}

// A picture the text shows smaller is decoded at that size.
TEST(ShownPictures, APictureShownSmallerIsDecodedAtTheSizeShown)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    RichText::insertAttachment(cursor, pictureAttachment(screenshotPng({1600, 900}), QSizeF(160, 90)));
    document.size();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->devicePixelRatio() * screen->logicalDotsPerInchY() / 96.0 : 1.0;
    const QSize shown(int(std::ceil(160 * scale)), int(std::ceil(90 * scale)));
    ASSERT_TRUE(waitUntil([&] { return isDecoded(document, shown); })) << decodedSize(document).width();
}

// Laid out and painted again and again, copied into other texts, a picture
// is decoded once; one that failed is never decoded again.
TEST(ShownPictures, APictureIsDecodedOnceWhereverAndHoweverOftenItIsShown)
{
    const CountingDecoder decoder;
    const QByteArray bytes = screenshotPng({640, 480});
    QByteArray damaged = screenshotPng({640, 480});
    damaged.truncate(damaged.size() / 2);
    for (const QByteArray &picture : {bytes, damaged}) {
        *decoder.count = 0;
        QTextDocument document;
        QTextCursor cursor(&document);
        RichText::insertAttachment(cursor, pictureAttachment(picture));
        document.size();
        ASSERT_TRUE(waitUntil([&] { return *decoder.count == 1 && !decodedSize(document).isEmpty(); }));
        for (int round = 0; round < 3; ++round) {
            paint(document);
            const std::unique_ptr<QTextDocument> copy = RichText::copyDocument(document);
            copy->size();
            paint(*copy);
            QCoreApplication::processEvents();
        }
        QTextDocument pasted;
        QTextCursor(&pasted).insertFragment(QTextDocumentFragment(&document));
        RichText::restoreAttachmentResources(pasted);
        pasted.size();
        paint(pasted);
        QCoreApplication::processEvents();
        EXPECT_EQ(*decoder.count, 1) << picture.size();
        EXPECT_EQ(decodedSize(pasted), decodedSize(document));
    }
}

// A text only read or written decodes none of its pictures.
TEST(ShownPictures, ATextNeverLaidOutDecodesNothing)
{
    const CountingDecoder decoder;
    QTextDocument document;
    QTextCursor cursor(&document);
    RichText::insertAttachment(cursor, pictureAttachment(screenshotPng({320, 200})));
    QTextDocument read;
    ASSERT_TRUE(RichText::readRtfd(RichText::writeRtfd(document), read).ok);
    RichText::plainString(read);
    QCoreApplication::processEvents();
    EXPECT_EQ(*decoder.count, 0);
}

// A text laid out and drawn on another thread than the GUI's draws its picture.
TEST(ShownPictures, ATextDrawnOnAWorkerDrawsItsPicture)
{
    const QByteArray bytes = pictureBytes("PNG", Qt::red, QSize(40, 30));
    QImage page;
    std::thread worker([&] {
        QTextDocument document;
        document.setDocumentMargin(0);
        QTextCursor cursor(&document);
        RichText::insertAttachment(cursor, pictureAttachment(bytes));
        page = QImage(60, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        document.drawContents(&painter);
    });
    worker.join();
    EXPECT_EQ(page.pixelColor(20, 15), QColor(Qt::red));
}

// A picture a text can't show stands as a box that says why in a sentence,
// the same sentence as an image snippet's; the file is kept as it came.
// Before, it stood as an empty crossed square.
TEST(ShownPictures, APictureThatCantBeShownStandsAsABoxThatSaysWhy)
{
    const QByteArray deep = fixture("png-16-bit-8000x4000.png");
    const QByteArray claimsHuge = fixture("png-claims-100000x100000.png");
    ASSERT_FALSE(deep.isEmpty());
    ASSERT_FALSE(claimsHuge.isEmpty());
    QByteArray damaged = screenshotPng({640, 480});
    damaged.truncate(damaged.size() / 2);
    const struct {
        const char *name;
        QByteArray bytes;
        QString sentence;
    } cases[] = {
        {"its header claims more than the limit", claimsHuge, PictureReading::tooLargeProblem()},
        {"16 bits a channel, 8,000 x 4,000: more than the limit once decoded", deep, PictureReading::tooLargeProblem()},
        {"damaged", damaged, PictureReading::unreadableProblem()},
    };
    constexpr qreal textWidth = 200;
    for (const auto &picture : cases) {
        // Shown first at its own size, then, known to fail, at sizes a text gives it.
        for (const QSizeF shownAs : {QSizeF(), QSizeF(160, 80), QSizeF(8000, 4000)}) {
            SCOPED_TRACE(std::string(picture.name) + ", shown at " + std::to_string(int(shownAs.width())));
            QTextDocument document;
            document.setTextWidth(textWidth);
            QTextCursor cursor(&document);
            cursor.insertText(QStringLiteral("Before "));
            RichText::insertAttachment(cursor, pictureAttachment(picture.bytes, shownAs));
            document.size();
            ASSERT_TRUE(waitUntil([&] { return !shownSentence(document).isEmpty(); }));
            EXPECT_EQ(shownSentence(document), picture.sentence);
            // Never wider than the text, in the proportions the text gives.
            EXPECT_LE(document.size().width(), textWidth);
            const QSizeF standIn = shownResource(document).value<QImage>().deviceIndependentSize();
            if (shownAs.isValid()) {
                EXPECT_NEAR(standIn.width() / standIn.height(), 2.0, 0.05);
            }
            paint(document);
            ASSERT_EQ(RichText::attachments(document).size(), 1);
            EXPECT_EQ(RichText::attachments(document).first().contents, picture.bytes);
        }
    }
}
