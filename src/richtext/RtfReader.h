#pragma once

#include "richtext/RichText.h"
#include "richtext/TextAttachment.h"

#include <QHash>

class QTextDocument;

// Reads RTF into a QTextDocument. `files` are the attachment files of an
// RTFD archive by their names in the archive, which the RTF's \NeXTGraphic
// references name; plain RTF passes none.
namespace RtfReader {

// Where the document's "{\rtf" starts, after white space or a byte-order mark; -1 when it doesn't.
qsizetype startOfDocument(const QByteArray &data);

// Without `limits` it builds whatever the RTF holds; with them it stops and
// fails at the first bound passed, before reading further.
RichTextReadResult read(const QByteArray &rtf, const QHash<QString, TextAttachment> &files, QTextDocument &document,
                        const ReadLimits *limits = nullptr);

} // namespace RtfReader
