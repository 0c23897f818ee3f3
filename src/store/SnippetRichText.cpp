/*
 * Wraps the rich text library for the snippets' RTFD archives. It reads an archive into a
 * QTextDocument, or fails with the reader's message, and writes a document back. It also takes the
 * plain text or the attachment list out of an archive. archiveOfAttachments builds an archive from
 * attachments alone, the form in which an image snippet's list is stored.
 */
#include "store/SnippetRichText.h"

#include "richtext/RichText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Characters the archive's RTF has no place for, which the writer leaves out,
// and the bounds of a table, whose cells come back as paragraphs.
bool isLeftOutOfTheArchive(QChar c)
{
    const char16_t u = c.unicode();
    // Control characters other than tab, DEL, and the two characters QTextDocument's raw text uses
    // to mark frame starts and ends.
    return (u < 0x20 && u != u'\t') || u == 0x7F || u == 0xFDD0 || u == 0xFDD1;
}

} // namespace

namespace SnippetRichText {

std::unique_ptr<QTextDocument> read(const QByteArray &rtfd, QString *error)
{
    auto document = std::make_unique<QTextDocument>();
    const RichTextReadResult result = RichText::readRtfd(rtfd, *document);
    // On failure the message goes into error and null is returned, so callers pass a string to
    // receive it.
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
    return RichText::withoutObjectCharacters(RichText::plainString(*document));
}

std::optional<QString> plainTextAsWritten(const QTextDocument &document)
{
    const QString raw = document.toRawText();
    // Any such character gives none, since the plain text taken from the document would then
    // differ from the archive's.
    if (std::any_of(raw.cbegin(), raw.cend(), isLeftOutOfTheArchive))
        return std::nullopt;
    // Attachments and the editor's own objects are left out of the plain text either way.
    return RichText::withoutObjectCharacters(RichText::plainString(document));
}

bool sameAttachments(const QByteArray &first, const QByteArray &second)
{
    QString error;
    // Both reads share one error string. A failed read or a different count counts as different,
    // and only attachment bytes are compared, in order, not names or types.
    const auto firstAttachments = attachments(first, &error);
    const auto secondAttachments = attachments(second, &error);
    if (!firstAttachments || !secondAttachments || firstAttachments->size() != secondAttachments->size())
        return false;
    return std::equal(firstAttachments->begin(), firstAttachments->end(), secondAttachments->begin(),
                      [](const TextAttachment &a, const TextAttachment &b) { return a.contents == b.contents; });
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
    // Attachments are inserted in list order, the order in which refreshImages reads them back.
    for (const TextAttachment &attachment : attachments)
        RichText::insertAttachment(cursor, attachment);
    return RichText::writeRtfd(document);
}

} // namespace SnippetRichText
