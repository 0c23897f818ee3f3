#include "EditorTestSupport.h"
#include "GifBytes.h"
#include "editor/AnimatedGifView.h"
#include "editor/ImageEncoding.h"
#include "editor/SnippetImagesView.h"
#include "richtext/HeifPictureSizes.h"
#include "richtext/PictureReading.h"
#include "store/SnippetImage.h"
#include "support/DarkPalette.h"
#include "widgets/SnippetTypeChange.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

QByteArray pngOf(QColor colour, int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A picture of the picture decoder's fuzz corpus.
QByteArray corpusPicture(const QString &name)
{
    QFile file(QStringLiteral(ZS_EDITOR_FIXTURES "/../fuzz/corpus/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The corpus file's first byte is the fuzz target's choice of file type.
    return file.readAll().mid(1);
}

// A grid picture of 64 x 48 pixels made of one tile, with an alpha grid:
// items 1 (tile), 2 (grid, primary), 3 (alpha tile) and 4 (alpha grid).
QByteArray smallHeicGrid()
{
    return corpusPicture(QStringLiteral("small-heic"));
}

// Where the grid's data starts: version, flags, rows and columns less one, width and height.
qsizetype gridDataOf(const QByteArray &heic)
{
    return heic.indexOf(QByteArray("idat")) + 4;
}

class ImagesTest : public EditorTest
{
protected:
    Snippet *imageSnippet()
    {
        auto *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setType(SnippetType::image);
        return snippet;
    }
};

TEST(ImageGridColumns, OnePerTwoHundredPointsAndNeverNone)
{
    EXPECT_EQ(SnippetImagesView::columnsForWidth(650), 3);
    EXPECT_EQ(SnippetImagesView::columnsForWidth(400), 2);
    EXPECT_EQ(SnippetImagesView::columnsForWidth(399), 1);
    EXPECT_EQ(SnippetImagesView::columnsForWidth(150), 1);
    EXPECT_EQ(SnippetImagesView::columnsForWidth(0), 1);
    EXPECT_NEAR(SnippetImagesView::cellSide(650, 3), 650.0 / 3 - 20, 1e-9);
    EXPECT_DOUBLE_EQ(SnippetImagesView::cellSide(400, 2), 180);
    EXPECT_GE(SnippetImagesView::cellSide(10, 1), 1);
}

TEST(ImageEncoding, QualitiesComeOnlyFromTheirRawValuesAndFailuresGiveNoData)
{
    EXPECT_EQ(JPEGQualities::fromRawValue(0.3), std::nullopt);
    EXPECT_EQ(JPEGQualities::fromRawValue(0.75), JPEGQuality::high);
    EXPECT_EQ(ImageEncoding::heicData(QImage(), JPEGQuality::high), std::nullopt);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::optional<QByteArray> lowest = ImageEncoding::heicData(picture, JPEGQuality::lowest);
    const std::optional<QByteArray> highest = ImageEncoding::heicData(picture, JPEGQuality::highest);
    ASSERT_TRUE(lowest && highest);
    QImage back = QImage::fromData(*highest);
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_FALSE(ImageEncoding::canWriteHeic()
                 && UniformType::forContents(*highest) == QLatin1String(UniformType::jpeg));
}

TEST(ImageDecoding, BrokenHeicDataGivesNoPicture)
{
    EXPECT_TRUE(ImageDecoding::decode(QByteArray("\0\0\0\x18"
                                                 "ftypheic garbage",
                                                 20),
                                      QString::fromLatin1(UniformType::heic))
                    .isNull());
    EXPECT_FALSE(ImageDecoding::decode(pngOf(Qt::blue), QString::fromLatin1(UniformType::png)).isNull());
}

// A picture from outside may claim any size: HEIC keeps to the limit of
// Qt's image readers as the other formats do.
TEST(ImageDecoding, HeicLargerThanTheAllocationLimitIsNotDecoded)
{
    QFile file(QStringLiteral(ZS_EDITOR_FIXTURES "/square-1024.heic"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray heic = file.readAll();
    const int limit = QImageReader::allocationLimit();
    EXPECT_EQ(ImageDecoding::decode(heic, QString()).size(), QSize(1024, 1024));
    // The picture needs 4 MB.
    QImageReader::setAllocationLimit(3);
    QString problem;
    const QImage refused = ImageDecoding::decode(heic, QString::fromLatin1(UniformType::heic), &problem);
    QImageReader::setAllocationLimit(4);
    const QImage taken = ImageDecoding::decode(heic, QString::fromLatin1(UniformType::heic));
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(refused.isNull());
    EXPECT_EQ(problem, QStringLiteral("This picture is larger than 3 MB of pixels and is not shown."));
    EXPECT_EQ(taken.size(), QSize(1024, 1024));
}

// A grid picture is built at the size its grid claims, whatever its primary
// image says: its canvas and its tiles are checked against the limit too.
TEST(ImageDecoding, HeicGridsClaimingMoreThanTheLimitAreRefusedWithAMessage)
{
    const QByteArray grid = smallHeicGrid();
    const qsizetype gridData = gridDataOf(grid);
    ASSERT_EQ(grid.mid(gridData, 8), QByteArray::fromHex("0000000000400030"));
    EXPECT_EQ(ImageDecoding::decode(grid, QString()).size(), QSize(64, 48));
    // Its tiles are 64 x 64 pixels, their coded sequences too.
    const std::optional<HeifPictureSizes::Claims> sizes = HeifPictureSizes::read(grid);
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->largestPixels, 64 * 64);
    EXPECT_EQ(sizes->largestTileCount, 1);

    const struct {
        const char *name;
        qsizetype offset;
        QByteArray bytes;
    } claims[] = {
        {"a canvas of 26,880 x 26,880 pixels", 4, QByteArray::fromHex("69006900")},
        {"16,384 tiles", 2, QByteArray::fromHex("7f7f")},
    };
    for (const auto &claim : claims) {
        SCOPED_TRACE(claim.name);
        QByteArray claiming = grid;
        claiming.replace(gridData + claim.offset, claim.bytes.size(), claim.bytes);
        QString problem;
        EXPECT_TRUE(ImageDecoding::decode(claiming, QString(), &problem).isNull());
        EXPECT_EQ(problem, PictureReading::tooLargeProblem());
    }
}

// The PNG checksum (CRC-32) of `bytes`.
quint32 pngChecksum(QByteArrayView bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A picture of 16 bits a channel decodes at 8 bytes a pixel: one of 6,000 x
// 3,000 pixels, within the pixel limit at 4 bytes, needs more than the
// readers allow. Before, it passed the check, failed to decode, and was
// said to be unreadable.
TEST(ImageDecoding, DeepPicturesAreCountedAtTheBytesTheyTakeDecoded)
{
    QImage deep(16, 16, QImage::Format_RGBX64);
    deep.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(deep.save(&buffer, "PNG"));
    ASSERT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    ASSERT_EQ(quint8(png[24]), 16) << "a bit depth of 16";
    EXPECT_EQ(ImageDecoding::decode(png, QString()).size(), QSize(16, 16));

    qToBigEndian<quint32>(6000, png.data() + 16);
    qToBigEndian<quint32>(3000, png.data() + 20);
    qToBigEndian<quint32>(pngChecksum(QByteArrayView(png).sliced(12, 17)), png.data() + 29);
    ASSERT_LE(6000LL * 3000, PictureReading::pixelLimit());
    QString problem;
    EXPECT_TRUE(ImageDecoding::decode(png, QString(), &problem).isNull());
    EXPECT_EQ(problem, PictureReading::tooLargeProblem());
}

// Where a file names a part twice, libheif takes the first of two items
// that share a number, or of two locations of one item, but the last meta
// box: a grid of a huge canvas must not hide behind the small grid's part of
// the same name.
TEST(ImageDecoding, HeicNamingAPartTwiceIsNotDecoded)
{
    const QByteArray small = smallHeicGrid();
    QByteArray huge = small;
    huge.replace(gridDataOf(huge) + 4, 4, QByteArray::fromHex("69006900"));
    // The alpha tile's entry: version 2, flags 1, number 3, protection 0, "hvc1".
    const QByteArray alphaTile = QByteArray::fromHex("0200000100030000") + QByteArray("hvc1");
    const qsizetype entry = huge.indexOf(alphaTile);
    ASSERT_GT(entry, 0);
    QByteArray alphaTileAsGrid = huge;
    alphaTileAsGrid.replace(entry + 4, 2, QByteArray::fromHex("0002"));
    // The meta box follows the 28-byte "ftyp" box.
    const qsizetype metaSize = qFromBigEndian<quint32>(small.constData() + 28);
    ASSERT_EQ(small.mid(28 + 4, 4), QByteArray("meta"));

    const struct {
        const char *name;
        QByteArray file;
    } files[] = {
        {"the alpha tile numbered as the grid, after it", alphaTileAsGrid},
        {"a second meta box with the huge grid", small + huge.mid(28, metaSize)},
        // The huge grid, and after its location a second one: the alpha grid's data.
        {"the grid placed twice", corpusPicture(QStringLiteral("heic-grid-placed-twice"))},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(HeifPictureSizes::read(file.file).has_value());
        EXPECT_TRUE(ImageDecoding::decode(file.file, QString::fromLatin1(UniformType::heic)).isNull());
    }
}

TEST_F(ImagesTest, RemovingAnUndecodedImageRemovesOnlyThatOne)
{
    Snippet *snippet = imageSnippet();
    // Three images that cannot be decoded compare equal by their pictures.
    for (int i = 0; i < 3; ++i)
        snippet->addImage(QByteArray("not a picture ") + QByteArray::number(i), QString::fromLatin1(UniformType::png));
    ASSERT_TRUE(waitUntil([&] {
        const auto images = snippet->images();
        return std::all_of(images.begin(), images.end(), [](const auto &image) { return image->isLoaded(); });
    }));
    SnippetImagesView grid(snippet);
    grid.resize(650, 400);
    grid.show();
    const auto images = snippet->images();
    grid.removeImage(images[1]);
    EXPECT_EQ(snippet->images(), (QList<std::shared_ptr<SnippetImage>>{images[0], images[2]}));
    EXPECT_TRUE(waitUntil([&] { return snippet->numberOFImagesString() == QStringLiteral("2 images"); }));
}

TEST_F(ImagesTest, TheGridShowsAddsSelectsAndCopies)
{
    Snippet *snippet = imageSnippet();
    SnippetImagesView grid(snippet);
    grid.resize(650, 400);
    grid.show();
    EXPECT_TRUE(grid.emptyNotice()->isVisible());
    EXPECT_FALSE(grid.enlargeButton()->isEnabled());
    QFile red(rootPath() + QStringLiteral("/red.png"));
    ASSERT_TRUE(red.open(QIODevice::WriteOnly));
    red.write(pngOf(Qt::red));
    red.close();
    grid.addFiles({red.fileName(), rootPath() + QStringLiteral("/missing.png"), red.fileName()});
    EXPECT_TRUE(waitUntil([&] { return grid.cells().size() == 2; }));
    EXPECT_EQ(grid.numberOfColumns(), 3);
    grid.selectImage(snippet->images().first());
    EXPECT_TRUE(grid.enlargeButton()->isEnabled());
    EXPECT_TRUE(grid.cells().first()->isSelected());
    grid.enlargeSelectedImage();
    ASSERT_NE(grid.quickLookWindow(), nullptr);
    grid.quickLookWindow()->close();

    const qint32 uses = snippet->useCount();
    grid.copySnippet();
    EXPECT_EQ(snippet->useCount(), uses + 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
    // The stored text holds the two pictures, in order.
    EXPECT_TRUE(waitUntil([&] {
        QString error;
        const auto attachments
            = snippet->text() ? SnippetRichText::attachments(*snippet->text(), &error) : std::nullopt;
        return attachments && attachments->size() == 2;
    }));
}

// The grid keeps the decoded pictures of the snippet it shows only: each
// snippet looked at kept its own before, hundreds of megabytes for big ones.
TEST_F(ImagesTest, PicturesOfASnippetNoLongerShownAreLetGo)
{
    Snippet *first = imageSnippet();
    first->addImage(pngOf(Qt::red), QString::fromLatin1(UniformType::png));
    Snippet *second = imageSnippet();
    second->addImage(pngOf(Qt::blue), QString::fromLatin1(UniformType::png));
    SnippetImagesView grid(first);
    grid.resize(650, 400);
    grid.show();
    const std::shared_ptr<SnippetImage> picture = first->images().constFirst();
    ASSERT_TRUE(waitUntil([&] { return !picture->image().isNull(); }));

    grid.setSnippet(second);
    EXPECT_TRUE(picture->image().isNull());
    ASSERT_TRUE(waitUntil([&] { return !second->images().constFirst()->image().isNull(); }));
    grid.setSnippet(first);
    EXPECT_TRUE(waitUntil([&] { return !picture->image().isNull(); })) << "shown again, it is decoded again";
    EXPECT_TRUE(second->images().constFirst()->image().isNull());

    // The editor makes a grid for each snippet it shows: one that goes lets its pictures go too.
    auto other = std::make_unique<SnippetImagesView>(second);
    other->show();
    ASSERT_TRUE(waitUntil([&] { return !second->images().constFirst()->image().isNull(); }));
    other.reset();
    EXPECT_TRUE(second->images().constFirst()->image().isNull());
}

// A new snippet starts as plain text; made an image snippet through the
// type menu, it takes the picture added to it.
TEST_F(ImagesTest, APlainSnippetMadeAnImageSnippetTakesAPicture)
{
    Snippet *snippet = plainSnippet(QStringLiteral("New Text"));
    changeSnippetType(*snippet, SnippetType::image);
    SnippetImagesView grid(snippet);
    grid.resize(650, 400);
    grid.show();
    snippet->addImage(pngOf(Qt::red), QString::fromLatin1(UniformType::png));
    EXPECT_EQ(snippet->images().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return grid.cells().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] {
        QString error;
        const auto stored = snippet->text() ? SnippetRichText::attachments(*snippet->text(), &error) : std::nullopt;
        return stored && stored->size() == 1;
    }));
}

// A GIF of 35 bytes claiming 65,535 x 65,535 pixels, and one whose only
// frame can't be read: neither is decoded again when shown, neither plays,
// and each square says why it is empty. Before, the animation of either
// ended inside its own start and started again there until the stack ran out.
TEST_F(ImagesTest, GifsThatCantBeShownStandAsPlaceholdersAndNeverPlay)
{
    QByteArray unreadableFrame = corpusPicture(QStringLiteral("gif-claims-huge"));
    ASSERT_EQ(unreadableFrame.size(), 35);
    // The same file claiming 16 x 16 pixels, cut off where its frame's data begins.
    for (const int at : {6, 8, 24, 26})
        unreadableFrame[at] = 16, unreadableFrame[at + 1] = 0;
    unreadableFrame.truncate(28);
    const struct {
        const char *name;
        QByteArray gif;
        bool tooLarge;
        QString problem;
    } cases[] = {
        {"claims 65,535 x 65,535 pixels", corpusPicture(QStringLiteral("gif-claims-huge")), true,
         PictureReading::tooLargeProblem()},
        {"its frame can't be read", unreadableFrame, false,
         QStringLiteral("This picture can't be read, so it is not shown.")},
        // Qt's reader tells the first frame's size alone.
        {"a first frame of one pixel on a screen beyond the limit", gifBytes(QSize(10000, 10000), {QRect(0, 0, 1, 1)}),
         true, PictureReading::tooLargeProblem()},
        {"a later frame beyond the limit", gifBytes(QSize(1, 1), {QRect(0, 0, 1, 1), QRect(0, 0, 10000, 10000)}), true,
         PictureReading::tooLargeProblem()},
    };
    for (const auto &gif : cases) {
        SCOPED_TRACE(gif.name);
        Snippet *snippet = imageSnippet();
        snippet->addImage(gif.gif, QString::fromLatin1(UniformType::gif));
        const std::shared_ptr<SnippetImage> image = snippet->images().value(0);
        ASSERT_TRUE(image);
        ASSERT_TRUE(waitUntil([&] { return image->isLoaded(); }));
        EXPECT_EQ(image->isTooLarge(), gif.tooLarge);
        SnippetImagesView grid(snippet);
        grid.resize(650, 400);
        grid.show();
        ASSERT_TRUE(waitUntil([&] { return grid.cells().size() == 1; }));
        EXPECT_TRUE(image->isDecodingSettled());
        EXPECT_FALSE(grid.cells().first()->isAnimated());
        EXPECT_EQ(grid.cells().first()->problem(), gif.problem);
        grid.selectImage(image);
        grid.enlargeSelectedImage();
        ASSERT_NE(grid.quickLookWindow(), nullptr);
        EXPECT_NE(grid.quickLookWindow()->findChild<QLabel *>(), nullptr);
        grid.quickLookWindow()->close();

        // Played anyway, the animation ends once.
        QFile file(rootPath() + QStringLiteral("/unplayable.gif"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gif.gif);
        file.close();
        AnimatedGifView animation(file.fileName());
        animation.show();
        EXPECT_TRUE(waitUntil([&] { return !animation.isPlaying(); }));
    }
}

// Paste takes a picture, or picture files copied in a file manager; a
// clipboard without one is refused with a reason the user reads.
TEST_F(ImagesTest, PastingIntoTheGridAddsPicturesOrSaysWhyNot)
{
    Snippet *snippet = imageSnippet();
    SnippetImagesView grid(snippet);
    grid.resize(650, 400);
    grid.show();

    auto *picture = new QMimeData();
    picture->setImageData(QImage::fromData(pngOf(Qt::green)));
    QGuiApplication::clipboard()->setMimeData(picture);
    EXPECT_TRUE(grid.paste());
    EXPECT_TRUE(waitUntil([&] { return snippet->images().size() == 1; }));

    QFile red(rootPath() + QStringLiteral("/red.png"));
    ASSERT_TRUE(red.open(QIODevice::WriteOnly));
    red.write(pngOf(Qt::red));
    red.close();
    auto *files = new QMimeData();
    files->setUrls({QUrl::fromLocalFile(red.fileName())});
    QGuiApplication::clipboard()->setMimeData(files);
    EXPECT_TRUE(grid.paste());
    EXPECT_TRUE(waitUntil([&] { return snippet->images().size() == 2; }));
    EXPECT_EQ(snippet->images().last()->imageData(), pngOf(Qt::red));

    QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    EXPECT_FALSE(grid.paste());
    EXPECT_EQ(snippet->images().size(), 2);
    EXPECT_FALSE(grid.pasteRefusal().isEmpty());
}

// The chooser opens where pictures are kept and says what it adds.
TEST_F(ImagesTest, TheAddDialogOpensAmongThePicturesAndSaysWhatItAdds)
{
    SnippetImagesView grid(imageSnippet());
    grid.chooseFiles();
    auto *dialog = grid.findChild<QFileDialog *>(QStringLiteral("addImagesDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Images"));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString expected = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(expected).canonicalPath());
    dialog->close();
}

// The grid, its chooser and its message for a file left out, in the light
// and the dark palette. With ZS_SCREENSHOT_DIR set each is written there.
TEST_F(ImagesTest, TheGridItsChooserAndItsMessageInBothPalettes)
{
    Snippet *snippet = imageSnippet();
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::darkCyan), QColor(Qt::yellow)})
        snippet->addImage(pngOf(colour, 64), QString::fromLatin1(UniformType::png));
    const QString notes = rootPath() + QStringLiteral("/notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("words");
    file.close();
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    const auto keep = [&folder](QWidget &window, const QString &name, bool dark) {
        if (!folder.isEmpty())
            window.grab().save(
                QDir(folder).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    };
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        QWidget window;
        window.setWindowTitle(QStringLiteral("Images"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *grid = new SnippetImagesView(snippet, &window);
        layout->addWidget(grid);
        window.resize(1024, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil([&] { return grid->cells().size() == 3; }));
        grid->selectImage(snippet->images().at(1));
        QCoreApplication::processEvents();
        keep(window, QStringLiteral("image-grid"), dark);

        grid->addFiles({notes});
        auto *message = grid->findChild<QMessageBox *>(QStringLiteral("imagesLeftOutMessage"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().contains(QLatin1String("notes.txt"))) << message->text().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(message));
        keep(*message, QStringLiteral("image-left-out"), dark);
        message->close();

        grid->chooseFiles();
        auto *dialog = grid->findChild<QFileDialog *>(QStringLiteral("addImagesDialog"));
        ASSERT_NE(dialog, nullptr);
        if (QTest::qWaitForWindowExposed(dialog))
            keep(*dialog, QStringLiteral("image-add-dialog"), dark);
        dialog->close();
    }
    QApplication::setPalette(QPalette());
    EXPECT_EQ(snippet->images().size(), 3) << "a file that is no picture is never added";
}

} // namespace

namespace {

class ImageGridTest : public EditorTest
{
protected:
    Snippet *imageSnippetWith(int count)
    {
        auto *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setType(SnippetType::image);
        for (int index = 0; index < count; ++index)
            snippet->addImage(pngOf(QColor::fromHsv(index * 40, 200, 200)), QString::fromLatin1(UniformType::png));
        return snippet;
    }
};

// The grid inside a window as the main window's detail hosts it.
TEST_F(ImageGridTest, TheColumnsFillTheWidthFromTheFirstShow)
{
    Snippet *snippet = imageSnippetWith(4);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new SnippetImagesView(snippet, &window);
    layout->addWidget(grid);
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return grid->cells().size() == 4; }));
    const int width = grid->cells().first()->parentWidget()->width();
    EXPECT_EQ(grid->numberOfColumns(), SnippetImagesView::columnsForWidth(width));
    EXPECT_GE(grid->numberOfColumns(), 3);
    EXPECT_GT(grid->cells().first()->width(), 150);
}

TEST_F(ImageGridTest, TheAddDialogOffersEveryPictureKindAtOnceAndSeveralFiles)
{
    SnippetImagesView grid(imageSnippetWith(0));
    grid.chooseFiles();
    auto *dialog = grid.findChild<QFileDialog *>(QStringLiteral("addImagesDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    const QString first = dialog->nameFilters().value(0);
    for (const char *pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.heic", "*.tiff", "*.bmp", "*.webp"})
        EXPECT_TRUE(first.contains(QLatin1String(pattern))) << pattern;
    EXPECT_EQ(dialog->selectedNameFilter(), first);
    dialog->close();
}

// The empty grid's symbol is a picture, not a character the font may lack.
TEST_F(ImageGridTest, TheEmptyGridShowsOnlyCharactersItsFontHas)
{
    SnippetImagesView grid(imageSnippetWith(0));
    grid.resize(500, 400);
    grid.show();
    const QLabel *notice = grid.emptyNotice();
    ASSERT_TRUE(notice->isVisible());
    const QFontMetrics metrics(notice->font());
    for (const uint character : notice->text().toUcs4()) {
        if (!QChar::isSpace(character)) {
            EXPECT_TRUE(metrics.inFontUcs4(character)) << std::hex << character;
        }
    }
    auto *symbol = grid.findChild<QLabel *>(QStringLiteral("emptyImagesSymbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_FALSE(symbol->pixmap().isNull());
}

} // namespace
