/*
 * Holds one image of an image snippet and decodes its bytes on the global thread pool. loadImage
 * posts each result back to the main thread, where publish keeps it unless forgetPicture has said
 * no view wants it. keepDecoded lets a view record its own decoder's answer so that no later
 * result overwrites it. forgetPicture and decode let a large picture be freed and decoded again on
 * demand.
 */
#include "store/SnippetImage.h"

#include "platform/Log.h"
#include "richtext/PictureReading.h"
#include "richtext/TextAttachment.h"
#include "store/Snippet.h"
#include "store/PrivateFiles.h"
#include "store/TextHelpers.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

SnippetImage::SnippetImage(const QString &fileType, const QByteArray &imageData, Snippet *snippet)
    : m_fileType(fileType)
    , m_imageData(imageData)
    , m_snippet(snippet)
{
    loadImage(imageData);
}

void SnippetImage::loadImage(const QByteArray &data)
{
    m_decoding = true;
    // The guarded pointer turns null if the object is deleted before the result arrives, and
    // publish then returns at once.
    QPointer<SnippetImage> self(this);
    QThreadPool::globalInstance()->start([self, data] {
        bool tooLarge = false;
        const QImage decoded = PictureReading::read(data, &tooLarge);
        // Published on the main thread, where the image object lives and may be gone by now.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, decoded, tooLarge] { publish(self.data(), decoded, tooLarge); },
            Qt::QueuedConnection);
    });
}

void SnippetImage::publish(SnippetImage *image, const QImage &decoded, bool tooLarge)
{
    if (image == nullptr)
        return;
    image->m_decoding = false;
    // A real picture that no view wants any longer is dropped, and m_loaded stays false so that
    // decode starts again. A null result is still recorded as loaded, so it is not retried.
    if (!image->m_wanted && !decoded.isNull())
        return;
    // A view that could not wait has decoded it already.
    if (!image->m_decodingSettled) {
        image->m_image = decoded;
        image->m_tooLarge = tooLarge;
        // Settled only when Qt produced a picture or refused a too-large one; a plain failure
        // leaves the turn to a view's own decoder.
        image->m_decodingSettled = !decoded.isNull() || tooLarge;
    }
    image->m_loaded = true;
    Q_EMIT image->imageLoaded();
}

void SnippetImage::keepDecoded(const QImage &picture, bool tooLarge)
{
    m_image = picture;
    m_tooLarge = tooLarge;
    m_decodingSettled = true;
}

void SnippetImage::forgetPicture()
{
    m_wanted = false;
    // A picture that is not there keeps its loaded and settled flags, so a failed decoding is
    // never started again.
    if (m_image.isNull())
        return;
    m_image = QImage();
    m_loaded = false;
    m_decodingSettled = false;
}

void SnippetImage::decode()
{
    m_wanted = true;
    // m_decoding stops a second request from starting another job while one is still running.
    if (!m_loaded && !m_decoding)
        loadImage(m_imageData);
}

QString SnippetImage::fileURL() const
{
    const QString folder = PrivateFiles::folder(QStringLiteral("images"));
    QString suffix = UniformType::preferredExtension(m_fileType);
    // A type without a known extension gets a file named .heic.
    if (suffix.isEmpty())
        suffix = QStringLiteral("heic");
    if (folder.isEmpty()) {
        Log::error("iMgF0ld3", QStringLiteral("no private folder for image files"));
        return {};
    }
    // A new UUID names the file, so each call writes a new file.
    const QString path = folder + QLatin1Char('/') + newUuidString() + QLatin1Char('.') + suffix;
    QString error;
    if (!PrivateFiles::writeFile(path, m_imageData, &error)) {
        Log::error("aKv5A6", error);
        return {};
    }
    return path;
}

bool SnippetImage::operator==(const SnippetImage &other) const
{
    if (m_image.isNull() || other.m_image.isNull())
        return m_image.isNull() && other.m_image.isNull();
    // cacheKey matches only for the same image or its copies, not for equal pixels in separately
    // made images.
    return m_image.cacheKey() == other.m_image.cacheKey();
}

bool SnippetImage::isAnimated() const
{
    return m_fileType == QLatin1String(UniformType::gif);
}
