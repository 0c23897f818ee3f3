#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Every picture that comes from outside (a file, a snippet, an attachment) is
// read here: the size its header claims is checked against the image
// readers' allocation limit before any Qt reader or animation decodes it, so
// that a picture of a few bytes claiming billions of pixels is never decoded.
namespace PictureReading {

// The pixels a picture may have: those Qt's image readers keep to at four
// bytes each.
qint64 pixelLimit();
bool withinLimit(qint64 width, qint64 height);

// The size the picture's header claims, nothing decoded; invalid when the
// readers don't know the format or can't tell. For a GIF, the largest of its
// canvas and its frames.
QSize claimedSize(const QByteArray &data);
// Whether the readers may decode `data`: no claimed size over the limit, its
// pixels counted at the bytes they take decoded.
bool fitsReaders(const QByteArray &data);

// The picture, or a null image when it is no picture the readers know, is
// damaged, or claims more pixels than the limit (`tooLarge` is then true).
QImage read(const QByteArray &data, bool *tooLarge = nullptr);

// The sentences that say why a picture is not shown.
QString tooLargeProblem();
QString unreadableProblem();

// What stands in a text for a picture that is not decoded: a small framed
// square, drawn without reading anything.
QImage placeholder();

} // namespace PictureReading
