/*
 * Checks the size a picture claims against Qt's image reader allocation limit before anything
 * decodes it, and gives the messages and the placeholder used when a picture is not shown. read
 * first asks fitsReaders. fitsReaders takes the size from claimedSize (a GIF's from
 * GifPictureSizes, any other from a QImageReader) and weighs it by the bytes a decoded pixel
 * takes. Only then does a fresh reader decode the picture. Each step opens its own QBuffer over
 * the same bytes, so no reader starts where another stopped.
 */
#include "richtext/PictureReading.h"

#include "richtext/GifPictureSizes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace PictureReading {

qint64 pixelLimit()
{
    const int limitMegabytes = QImageReader::allocationLimit();
    // allocationLimit is in megabytes, and 0 or less means no limit. At four bytes a pixel, a
    // limit of 128 gives 128*1024*1024/4 = 33,554,432 pixels.
    return limitMegabytes <= 0 ? std::numeric_limits<qint64>::max() : qint64(limitMegabytes) * 1024 * 1024 / 4;
}

bool withinLimit(qint64 width, qint64 height)
{
    // The sides arrive as qint64, so their product does not overflow int.
    return width * height <= pixelLimit();
}

QSize claimedSize(const QByteArray &data)
{
    // The reader tells a GIF's first frame only, not the screen it decodes onto.
    if (const std::optional<GifPictureSizes::Claims> gif = GifPictureSizes::read(data))
        return gif->largest();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

bool fitsReaders(const QByteArray &data)
{
    const QSize claimed = claimedSize(data);
    // A size that can't be told is let through, and the reader's own checks then apply.
    if (!claimed.isValid())
        return true;
    // A picture of 16 bits a channel is decoded at 8 bytes a pixel: it
    // reaches the readers' limit with half the pixels.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QImage::Format format = QImageReader(&buffer).imageFormat();
    // RGBA64 takes 64 bits, which is 8 bytes, so bytesPerPixel/4 is 2 and the width counts twice.
    // Formats of 4 bytes or fewer give 0 or 1 and count once.
    const int bytesPerPixel = format == QImage::Format_Invalid ? 4 : QImage::toPixelFormat(format).bitsPerPixel() / 8;
    return withinLimit(qint64(claimed.width()) * std::max(1, bytesPerPixel / 4), claimed.height());
}

QImage read(const QByteArray &data, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (!fitsReaders(data)) {
        if (tooLarge)
            *tooLarge = true;
        return {};
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

QString tooLargeProblem()
{
    return QCoreApplication::translate("PictureReading", "This picture is larger than %1 MB of pixels and is not shown.")
        .arg(QImageReader::allocationLimit());
}

QString unreadableProblem()
{
    return QCoreApplication::translate("PictureReading", "This picture can't be read, so it is not shown.");
}

QImage placeholder()
{
    constexpr int side = 32;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128, 48));
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128, 160));
    painter.drawRect(0, 0, side - 1, side - 1);
    painter.drawLine(0, 0, side - 1, side - 1);
    painter.drawLine(0, side - 1, side - 1, 0);
    return image;
}

} // namespace PictureReading
