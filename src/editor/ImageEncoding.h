#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The quality levels of the image encoder.
enum class JPEGQuality { lowest, low, medium, high, highest };

namespace JPEGQualities {
double rawValue(JPEGQuality quality);
// Only the five raw values themselves make a quality.
std::optional<JPEGQuality> fromRawValue(double raw);
} // namespace JPEGQualities

enum class HEICError { heicNotSupported, cgImageMissing, couldNotFinalize };

namespace ImageEncoding {

// Whether the image writers of this system can write HEIC.
bool canWriteHeic();
// Encodes `image` as HEIC where the system can write it, as JPEG otherwise,
// at `quality`. None when the picture is empty or the encoding failed: a
// failed encoding never hands back partial data.
std::optional<QByteArray> heicData(const QImage &image, JPEGQuality quality);

} // namespace ImageEncoding

namespace ImageDecoding {

// The picture in `data`: HEIC through libheif, every other format through
// Qt's image readers. A null image when the data is no picture, or when it
// is larger than the image readers' allocation limit, the tiles and
// companion images of a HEIC file counted too; `problem` then says so in a
// sentence for the user.
QImage decode(const QByteArray &data, const QString &fileType, QString *problem = nullptr);
QImage decodeHeic(const QByteArray &data, QString *problem = nullptr);

} // namespace ImageDecoding
