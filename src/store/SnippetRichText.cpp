#include "store/SnippetRichText.h"

#include "richtext/RichText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace SnippetRichText {

std::unique_ptr<QTextDocument> read(const QByteArray &rtfd, QString *error)
{
    auto document = std::make_unique<QTextDocument>();
    const RichTextReadResult result = RichText::readRtfd(rtfd, *document);
    if (!result.ok) {
        *error = result.message;
        return nullptr;
    }
    return document;
}

QByteArray write(const QTextDocument &document)
{
    return RichText::writeRtfd(document);
}

std::optional<QString> plainText(const QByteArray &rtfd, QString *error)
{
    const auto document = read(rtfd, error);
    if (!document)
        return std::nullopt;
    return RichText::plainString(*document);
}

std::optional<QList<TextAttachment>> attachments(const QByteArray &rtfd, QString *error)
{
    const auto document = read(rtfd, error);
    if (!document)
        return std::nullopt;
    return RichText::attachments(*document);
}

QByteArray archiveOfAttachments(const QList<TextAttachment> &attachments)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (const TextAttachment &attachment : attachments)
        RichText::insertAttachment(cursor, attachment);
    return RichText::writeRtfd(document);
}

} // namespace SnippetRichText
