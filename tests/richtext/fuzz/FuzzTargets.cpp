#include "FuzzTargets.h"

#include "richtext/RichText.h"
#include "richtext/RtfdArchive.h"

#include <QTextDocument>

namespace RichTextFuzz {

void rtf(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    RichText::readRtf(rtf, document);
    RichText::plainString(document);
    RichText::writeRtf(document);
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
    QTextDocument bounded;
    RichText::read(archive, bounded, RichText::snippetLimits());
}

} // namespace RichTextFuzz
