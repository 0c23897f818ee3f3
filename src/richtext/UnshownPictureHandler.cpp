#include "richtext/UnshownPictureHandler.h"

#include "richtext/UnshownPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// Empty when the format names no resource carrying a sentence, which is the cue in both overrides
// to forward to the wrapped handler.
QString sentenceFor(const QTextDocument &document, const QTextFormat &format)
{
    return UnshownPicture::sentenceOf(
        document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())));
}

// Layout units per point: the picture handler's own, from the resolution of
// the device the text is laid out for.
qreal unitsPerPoint(const QTextDocument &document)
{
    const QPaintDevice *device = document.documentLayout()->paintDevice();
    // Without a paint device the factor is 1, so points and layout units coincide; at a logical
    // DPI of 144 it is 1.5.
    return device ? device->logicalDpiY() / 96.0 : 1.0;
}

QSizeF shownSizeOf(const QTextImageFormat &format)
{
    // Both dimensions must be set; otherwise an invalid size is returned and boxSize picks a size
    // that fits the sentence.
    if (!format.hasProperty(QTextFormat::ImageWidth) || !format.hasProperty(QTextFormat::ImageHeight))
        return {};
    return {format.width(), format.height()};
}

} // namespace

void UnshownPictureHandler::install(QTextDocument &document)
{
    auto *layout = document.findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!layout)
        return;
    QTextObjectInterface *pictures = layout->handlerForObject(QTextFormat::ImageObject);
    // The dynamic_cast check stops a second install from stacking a wrapper on the wrapper.
    if (!pictures || dynamic_cast<UnshownPictureHandler *>(pictures))
        return;
    // The layout parents the new handler, so the handler lives as long as the layout.
    layout->registerHandler(QTextFormat::ImageObject, new UnshownPictureHandler(pictures, layout));
}

UnshownPictureHandler::UnshownPictureHandler(QTextObjectInterface *pictures, QObject *layout)
    : QObject(layout)
    , m_pictures(pictures)
{
}

QSizeF UnshownPictureHandler::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    const QString sentence = sentenceFor(*document, format);
    if (sentence.isEmpty())
        return m_pictures->intrinsicSize(document, position, format);
    const qreal scale = unitsPerPoint(*document);
    const qreal textWidth = document->textWidth();
    // The room across is the text width less both margins, at least 1 unit, turned into points;
    // for example width 600, margin 4 and scale 1.5 give 592 / 1.5 ≈ 394.7 points. A width of 0 or
    // less passes 0, meaning no limit.
    const qreal widest = textWidth > 0 ? std::max<qreal>(textWidth - 2 * document->documentMargin(), 1) / scale : 0;
    // boxSize answers in points, and the result is scaled back into layout units.
    return UnshownPicture::boxSize(sentence, shownSizeOf(format.toImageFormat()), widest) * scale;
}

void UnshownPictureHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                                       const QTextFormat &format)
{
    // The box is drawn into whatever rect the layout gives, in the calling thread's palette, so it
    // follows the current size.
    const QString sentence = sentenceFor(*document, format);
    if (sentence.isEmpty())
        m_pictures->drawObject(painter, rect, document, position, format);
    else
        UnshownPicture::draw(*painter, rect, sentence, UnshownPicture::palette());
}
