#pragma once

#include "richtext/TextAttachment.h"

#include <QTextImageFormat>

// How an attachment sits in a QTextDocument: an image object whose format
// carries the file itself, named by a URL of our own scheme that no resource
// loader resolves.
namespace DocumentAttachments {

enum Property {
    ContentsProperty = QTextFormat::UserProperty + 0x5A01,
    FileNameProperty,
    FileTypeProperty,
};

QTextImageFormat formatFor(const TextAttachment &attachment, const QTextCharFormat &base);
bool isAttachment(const QTextFormat &format);

} // namespace DocumentAttachments
