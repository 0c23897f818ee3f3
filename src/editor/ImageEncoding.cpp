#include "editor/ImageEncoding.h"

#include "platform/Log.h"
#include "richtext/TextAttachment.h"

#include <QBuffer>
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
    heif_image *rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (error.code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> decoded(rawImage, heif_image_release);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0)
        return {};
    // Copied: the pixels belong to the decoded image, which goes away here.
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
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
