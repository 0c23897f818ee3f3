#include "FuzzTargets.h"

#include "richtext/RichText.h"
#include "richtext/RtfdArchive.h"
#include "richtext/ShownPictures.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace {

// As a text view shows it: its pictures decoded, laid out and painted twice,
// as at two blinks of the caret.
void show(QTextDocument &document)
{
    ShownPictures::decodeNow(document);
    QImage page(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    for (int paint = 0; paint < 2; ++paint)
        document.drawContents(&painter, QRectF(0, 0, 200, 100));
}

} // namespace

namespace RichTextFuzz {

void rtf(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    RichText::readRtf(rtf, document);
    RichText::plainString(document);
    RichText::writeRtf(document);
    show(document);
    // As an import reads it: within what a snippet may hold.
    QTextDocument bounded;
    RichText::read(rtf, bounded, RichText::snippetLimits());
}

void rtfd(const uint8_t *data, size_t size)
{
    const QByteArray archive(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    RtfdArchive::parse(archive);
    QTextDocument document;
    RichText::readRtfd(archive, document);
    RichText::writeRtfd(document);
    show(document);
    QTextDocument bounded;
    RichText::read(archive, bounded, RichText::snippetLimits());
}

} // namespace RichTextFuzz
