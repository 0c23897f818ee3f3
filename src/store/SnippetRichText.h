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
// The plain string of an archive (one U+FFFC per attachment), or none with `error`.
std::optional<QString> plainText(const QByteArray &rtfd, QString *error);
// The attachments of an archive in text order, or none with `error`.
std::optional<QList<TextAttachment>> attachments(const QByteArray &rtfd, QString *error);
// An archive that holds exactly these attachments, in order.
QByteArray archiveOfAttachments(const QList<TextAttachment> &attachments);

} // namespace SnippetRichText
