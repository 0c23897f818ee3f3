#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

// One attachment of a rich text: the file's original bytes and its MIME type.
struct RichTextAttachment {
    QByteArray data;
    QString mimeType;
};

// Reading and writing the RTFD archives of formatted and image snippets.
// The rich-text layer installs its implementation in the ServiceRegistry;
// until one is installed the store keeps archives as opaque bytes.
class RichTextCodec
{
public:
    virtual ~RichTextCodec() = default;
    // The document of an archive, or null with `error`.
    virtual std::unique_ptr<QTextDocument> readRtfd(const QByteArray &rtfd, QString *error) const = 0;
    virtual std::optional<QByteArray> writeRtfd(const QTextDocument &document) const = 0;
    // The plain string of an archive, one U+FFFC per attachment; none with `error`.
    virtual std::optional<QString> plainText(const QByteArray &rtfd, QString *error) const = 0;
    // The attachments in text order; none with `error`.
    virtual std::optional<QList<RichTextAttachment>> attachments(const QByteArray &rtfd, QString *error) const = 0;
    // An archive holding exactly these attachments, in order.
    virtual std::optional<QByteArray> rtfdOfAttachments(const QList<RichTextAttachment> &attachments) const = 0;
};
