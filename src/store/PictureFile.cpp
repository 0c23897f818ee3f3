/*
 * Turns a file, a byte array or clipboard data into a PictureFile, taking its uniform type from
 * the first bytes rather than from a name. read opens the path through RegularFile, refuses
 * anything over kMaximumBytes and hands the bytes to fromContents, where every path ends.
 * fromMimeData tries the offered image formats before it re-encodes the clipboard's image as PNG,
 * and isPicture reads only the signature bytes.
 */
#include "store/PictureFile.h"

#include "platform/RegularFile.h"
#include "richtext/TextAttachment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>

namespace PictureFiles {

namespace {

// Enough for every picture type's signature.
constexpr qint64 kSignatureBytes = 16;

QString tr(const char *text)
{
    return QCoreApplication::translate("PictureFiles", text);
}

QString pictureTypeOf(const QByteArray &leadingBytes)
{
    const QString type = UniformType::forContents(leadingBytes);
    return UniformType::isPicture(type) ? type : QString();
}

} // namespace

std::optional<PictureFile> read(const QString &path, QString *reason)
{
    const QString name = QFileInfo(path).fileName();
    QFile file;
    QString problem;
    if (!RegularFile::openForReading(file, path, &problem)) {
        *reason = tr("“%1” can't be read: %2.").arg(name, problem);
        return std::nullopt;
    }
    // A file already over the limit is not read at all. Otherwise one byte more than the limit is
    // asked for, so a file that grew after its size was taken still comes back over it.
    const QByteArray contents = file.size() > kMaximumBytes ? QByteArray() : file.read(kMaximumBytes + 1);
    if (file.size() > kMaximumBytes || contents.size() > kMaximumBytes) {
        *reason = tr("“%1” is larger than 64 MB.").arg(name);
        return std::nullopt;
    }
    std::optional<PictureFile> picture = fromContents(contents);
    if (!picture)
        *reason = tr("“%1” is not a picture.").arg(name);
    return picture;
}

std::optional<PictureFile> fromContents(const QByteArray &contents)
{
    const QString type = pictureTypeOf(contents.left(kSignatureBytes));
    if (type.isEmpty() || contents.size() > kMaximumBytes)
        return std::nullopt;
    return PictureFile{contents, type};
}

std::optional<PictureFile> fromMimeData(const QMimeData &data)
{
    for (const QString &format : data.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        // Formats are tried in the order offered, and an image/ format whose bytes carry no known
        // signature is passed over.
        if (std::optional<PictureFile> picture = fromContents(data.data(format)))
            return picture;
    }
    if (!data.hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return fromContents(png);
}

bool isPicture(const QString &path)
{
    QFile file;
    QString problem;
    return RegularFile::openForReading(file, path, &problem) && !pictureTypeOf(file.read(kSignatureBytes)).isEmpty();
}

} // namespace PictureFiles
