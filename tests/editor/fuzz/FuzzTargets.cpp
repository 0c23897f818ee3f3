/*
 * A fuzz target that decodes arbitrary bytes as an image and checks that any picture it returns
 * stays within the reader's allocation limit.
 */
#include "FuzzTargets.h"

#include "editor/ImageEncoding.h"
#include "richtext/TextAttachment.h"
#include "support/fuzz/FuzzCheck.h"

#include <QImageReader>

namespace ImageFuzz {

void image_decode(const uint8_t *data, size_t size)
{
    if (size < 1)
        return;
    static const char *const fileTypes[]
        = {"", UniformType::heic, UniformType::png, UniformType::jpeg, UniformType::gif};
    // The first byte picks the file type modulo 5, so byte 7 gives index 2, the PNG type; the
    // remaining bytes are the image data.
    const QString fileType = QString::fromLatin1(fileTypes[data[0] % std::size(fileTypes)]);
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const QImage image = ImageDecoding::decode(bytes, fileType);
    // The limit is in megabytes; at 4 bytes per pixel, a limit of 256 allows 268435456 bytes,
    // about 67 million pixels. A limit of zero or less turns the check off.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    fuzzCheck(limit <= 0 || image.isNull() || qint64(image.width()) * image.height() * 4 <= limit,
              "a decoded picture keeps to the allocation limit");
}

} // namespace ImageFuzz
