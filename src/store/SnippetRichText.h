#pragma once

#include "richtext/TextAttachment.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

// The RTFD archives of formatted and image snippets, through the rich-text layer.
namespace SnippetRichText {

// The document of an archive, or null with `error`.
std::unique_ptr<QTextDocument> read(const QByteArray &rtfd, QString *error);
QByteArray write(const QTextDocument &document);
// The plain text of an archive as a snippet stores it: its words without the
// U+FFFC that stands for each attachment, which no search, count or title can
// show. None with `error`.
std::optional<QString> plainText(const QByteArray &rtfd, QString *error);
// The plain text that `plainText` reads from the archive `write` makes of
// the document, taken from the document itself: storing a long text then
// needs no second read of it. None where only reading the archive back tells
// (a table's cells, control characters, which the archive leaves out).
std::optional<QString> plainTextAsWritten(const QTextDocument &document);
// Whether two archives hold the same attachments in the same order; false
// when either cannot be read.
bool sameAttachments(const QByteArray &first, const QByteArray &second);
// The attachments of an archive in text order, or none with `error`.
std::optional<QList<TextAttachment>> attachments(const QByteArray &rtfd, QString *error);
// An archive that holds exactly these attachments, in order.
QByteArray archiveOfAttachments(const QList<TextAttachment> &attachments);

} // namespace SnippetRichText
