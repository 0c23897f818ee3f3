/*
 * Maps the five encoder quality levels to fractions from 0 to 1 and back, encodes images as HEIC
 * or, where Qt's image writers lack HEIC, as JPEG, and decodes pictures. Decoding sends HEIC data
 * to libheif and everything else to PictureReading, and the HEIC path applies PictureReading's
 * pixel limit too. Before libheif decodes anything, the file's own claims about its images, grids
 * and tiles are read and checked. The primary image's size is checked twice, before decoding and
 * after it. Failures come back as empty optionals or null images, and only a picture refused for
 * its size fills `problem`.
 */
#include "editor/ImageEncoding.h"

#include "platform/Log.h"
#include "richtext/HeifPictureSizes.h"
#include "richtext/PictureReading.h"
#include "richtext/TextAttachment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>

#include <libheif/heif.h>

#include <limits>
#include <memory>

namespace JPEGQualities {

double rawValue(JPEGQuality quality)
{
    switch (quality) {
    case JPEGQuality::lowest:
        return 0.0;
    case JPEGQuality::low:
        return 0.25;
    case JPEGQuality::medium:
        return 0.5;
    case JPEGQuality::high:
        return 0.75;
    case JPEGQuality::highest:
        return 1.0;
    }
    // Reached only for a value outside the five enumerators, which then reads as medium.
    return 0.5;
}

std::optional<JPEGQuality> fromRawValue(double raw)
{
    for (JPEGQuality quality :
         {JPEGQuality::lowest, JPEGQuality::low, JPEGQuality::medium, JPEGQuality::high, JPEGQuality::highest}) {
        // The comparison is exact: 0.25 gives low, while 0.3 or 0.2500001 gives none.
        if (rawValue(quality) == raw)
            return quality;
    }
    return std::nullopt;
}

} // namespace JPEGQualities

namespace ImageEncoding {

bool canWriteHeic()
{
    return QImageWriter::supportedImageFormats().contains("heic");
}

std::optional<QByteArray> heicData(const QImage &image, JPEGQuality quality)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format is picked on each call, so without a HEIC writer the returned bytes are JPEG.
    QImageWriter writer(&buffer, canWriteHeic() ? "heic" : "jpeg");
    // Qt's writer quality runs from 0 to 100, so medium (0.5) becomes 50 and highest (1.0) becomes
    // 100.
    writer.setQuality(qRound(JPEGQualities::rawValue(quality) * 100));
    if (!writer.write(image)) {
        Log::error("hEicEnc1", QStringLiteral("An image could not be encoded: ") + writer.errorString());
        return std::nullopt;
    }
    return data;
}

} // namespace ImageEncoding

namespace ImageDecoding {

namespace {

// A grid of more tiles than this is refused: each tile is a decoder run.
constexpr qint64 maxHeicTiles = 1024;
// No side longer than this, for libheif's own check of every image.
constexpr int maxHeicSide = 32767;

using PictureReading::pixelLimit;
using PictureReading::withinLimit;

// What libheif would build from the file: every image, grid and overlay
// within the limit, as are all of them together (a grid's tiles and its
// companions, such as a thumbnail or an alpha plane, come to about twice its
// own pixels), and not too many tiles.
bool heicClaimsFit(const HeifPictureSizes::Claims &claims)
{
    const qint64 limit = pixelLimit();
    // All images together may hold four times the per-image limit, so a limit of 1,000 pixels
    // allows 4,000 in all. A limit so large that quadrupling it would overflow qint64 is used as
    // it is.
    const qint64 totalLimit = limit > std::numeric_limits<qint64>::max() / 4 ? limit : limit * 4;
    return claims.largestPixels <= limit && claims.totalPixels <= totalLimit && claims.largestTileCount <= maxHeicTiles;
}

void refuseAsTooLarge(QString *problem, const QString &what)
{
    Log::warning("hEicBig1", QStringLiteral("A picture is too large to decode: ") + what);
    // A null `problem` still gets the log line, only the sentence for the user is skipped.
    if (problem)
        *problem = PictureReading::tooLargeProblem();
}

} // namespace

QImage decodeHeic(const QByteArray &data, QString *problem)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (!context)
        return {};
    // This is set before reading, so libheif itself rejects any image side longer than 32767 while
    // it parses the file.
    heif_context_set_maximum_image_size_limit(context.get(), maxHeicSide);
    heif_error error
        = heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr);
    // libheif reports its own security limits with this code pair. Only that case reaches the user
    // as too large; any other read error gives a plain null image with `problem` untouched.
    if (error.code == heif_error_Memory_allocation_error && error.subcode == heif_suberror_Security_limit_exceeded) {
        refuseAsTooLarge(problem, QString::fromUtf8(error.message));
        return {};
    }
    if (error.code != heif_error_Ok)
        return {};
    // A file whose sizes can't be found is damaged; libheif would fail on it too.
    const std::optional<HeifPictureSizes::Claims> claims = HeifPictureSizes::read(data);
    if (!claims)
        return {};
    if (!heicClaimsFit(*claims)) {
        refuseAsTooLarge(problem,
                         QStringLiteral("an HEIC image, grid or overlay claims more pixels or tiles than allowed"));
        return {};
    }
    heif_image_handle *rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle,
                                                                                    heif_image_handle_release);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    // The primary image's stated size is checked before the costly decode, since the claims check
    // judged the file as a whole.
    if (!withinLimit(width, height)) {
        refuseAsTooLarge(problem, QStringLiteral("an HEIC picture of %1 x %2 pixels").arg(width).arg(height));
        return {};
    }
    heif_image *rawImage = nullptr;
    // Asking for interleaved RGBA gives one plane that maps straight onto QImage::Format_RGBA8888
    // below.
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (error.code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> decoded(rawImage, heif_image_release);
    const int decodedWidth = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // The size is checked again after decoding, because the QImage is built from the decoded
    // plane's size rather than the one the handle stated.
    if (!pixels || decodedWidth <= 0 || decodedHeight <= 0 || !withinLimit(decodedWidth, decodedHeight))
        return {};
    // Copied: the pixels belong to the decoded image, which goes away here.
    return QImage(pixels, decodedWidth, decodedHeight, stride, QImage::Format_RGBA8888).copy();
}

QImage decode(const QByteArray &data, const QString &fileType, QString *problem)
{
    // HEIC is chosen either by the declared type or by sniffing the bytes, so a mislabelled HEIC
    // file still reaches libheif.
    if (fileType == QLatin1String(UniformType::heic)
        || UniformType::forContents(data) == QLatin1String(UniformType::heic))
        return decodeHeic(data, problem);
    bool tooLarge = false;
    QImage image = PictureReading::read(data, &tooLarge);
    if (tooLarge) {
        // The header's claimed size goes only into the log line; `problem` gets PictureReading's
        // general sentence.
        const QSize claimed = PictureReading::claimedSize(data);
        refuseAsTooLarge(problem,
                         QStringLiteral("a picture of %1 x %2 pixels").arg(claimed.width()).arg(claimed.height()));
        return {};
    }
    // Data that Qt's readers could not read at all is tried as HEIC last, and that attempt may set
    // `problem` if libheif refuses it as too large.
    if (image.isNull())
        image = decodeHeic(data, problem);
    return image;
}

} // namespace ImageDecoding
