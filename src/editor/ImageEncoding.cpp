#include "editor/ImageEncoding.h"

#include "platform/Log.h"
#include "richtext/TextAttachment.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <libheif/heif.h>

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
    return 0.5;
}

std::optional<JPEGQuality> fromRawValue(double raw)
{
    for (JPEGQuality quality :
         {JPEGQuality::lowest, JPEGQuality::low, JPEGQuality::medium, JPEGQuality::high, JPEGQuality::highest}) {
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
    QImageWriter writer(&buffer, canWriteHeic() ? "heic" : "jpeg");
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

// A picture from outside may claim any size. One whose pixels exceed the
// limit that Qt's image readers keep to is not decoded either.
bool withinAllocationLimit(int width, int height)
{
    const int limitMegabytes = QImageReader::allocationLimit();
    if (limitMegabytes <= 0)
        return true;
    return qint64(width) * height * 4 <= qint64(limitMegabytes) * 1024 * 1024;
}

} // namespace

QImage decodeHeic(const QByteArray &data)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (!context)
        return {};
    heif_error error
        = heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr);
    if (error.code != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle,
                                                                                    heif_image_handle_release);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (!withinAllocationLimit(width, height)) {
        Log::warning("hEicBig1",
                     QStringLiteral("An HEIC picture of %1 x %2 pixels is too large to decode").arg(width).arg(height));
        return {};
    }
    heif_image *rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (error.code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> decoded(rawImage, heif_image_release);
    const int decodedWidth = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels || decodedWidth <= 0 || decodedHeight <= 0 || !withinAllocationLimit(decodedWidth, decodedHeight))
        return {};
    // Copied: the pixels belong to the decoded image, which goes away here.
    return QImage(pixels, decodedWidth, decodedHeight, stride, QImage::Format_RGBA8888).copy();
}

QImage decode(const QByteArray &data, const QString &fileType)
{
    if (fileType == QLatin1String(UniformType::heic)
        || UniformType::forContents(data) == QLatin1String(UniformType::heic))
        return decodeHeic(data);
    QImage image;
    image.loadFromData(data);
    if (image.isNull())
        image = decodeHeic(data);
    return image;
}

} // namespace ImageDecoding
