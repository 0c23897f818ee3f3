#pragma once

#include "richtext/TextAttachment.h"

#include <QByteArray>
#include <QList>

class QTextDocument;

// Writes a QTextDocument as RTF.
namespace RtfWriter {

struct NamedFile {
    QString name;
    QByteArray contents;
};

// Pictures embedded as \pict; other attachments are left out.
QByteArray writeEmbedded(const QTextDocument &document);

// Attachments as \NeXTGraphic references for an RTFD archive; `files` gets
// one file per distinct attachment, under the name the RTF uses.
QByteArray writeWithReferences(const QTextDocument &document, QList<NamedFile> &files);

} // namespace RtfWriter
