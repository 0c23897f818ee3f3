/*
 * Stores attachments in a QTextDocument as image-format characters. Each format carries the file's
 * contents, name and type in user properties, plus a name of its own from a process-wide counter.
 * The functions build such formats, recognise them, read them back from single formats or whole
 * documents, and give the document's plain text. `insertAttachment` hands a picture's contents to
 * ShownPictures before inserting the character. `restoreAttachmentResources` does that again for a
 * whole document.
 */
#include "richtext/DocumentAttachments.h"

#include "richtext/RichText.h"
#include "richtext/ShownPictures.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <atomic>

namespace {

constexpr auto attachmentScheme = "zs-attachment";

// The counter is atomic and only increases, so names made in any thread within one run never
// repeat; the first is "zs-attachment:1".
QString newAttachmentName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("%1:%2").arg(QLatin1String(attachmentScheme)).arg(++counter);
}

// Visits, in document order, every fragment whose format is an image format, whether or not it is
// an attachment.
template <typename Visit> void forEachObjectFragment(const QTextDocument &document, Visit visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                visit(fragment);
        }
    }
}

} // namespace

namespace DocumentAttachments {

QTextImageFormat formatFor(const TextAttachment &attachment, const QTextCharFormat &base)
{
    // The cursor's format may be that of a picture before it: keep only the text's formatting.
    QTextCharFormat text = base;
    for (const int property : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
                               int(QTextFormat::ImageHeight), int(QTextFormat::ImageQuality), int(ContentsProperty),
                               int(FileNameProperty), int(FileTypeProperty)})
        text.clearProperty(property);
    // The cleaned text formatting is merged first, and the image object type and attachment
    // properties are set over it.
    QTextImageFormat format;
    format.merge(text);
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(newAttachmentName());
    format.setProperty(ContentsProperty, attachment.contents);
    format.setProperty(FileNameProperty, attachment.fileName);
    format.setProperty(FileTypeProperty, attachment.fileType);
    // A size with a side of 0 or less leaves width and height unset, so `attachment` later reports
    // no display size.
    if (attachment.displaySize.width() > 0 && attachment.displaySize.height() > 0) {
        format.setWidth(attachment.displaySize.width());
        format.setHeight(attachment.displaySize.height());
    }
    return format;
}

bool isAttachment(const QTextFormat &format)
{
    // An ordinary image without the contents property is not an attachment.
    return format.isImageFormat() && format.hasProperty(ContentsProperty);
}

} // namespace DocumentAttachments

namespace RichText {

void insertAttachment(QTextCursor &cursor, const TextAttachment &attachment)
{
    const QTextImageFormat format = DocumentAttachments::formatFor(attachment, cursor.charFormat());
    // Only pictures are shown, and only when the cursor has a document; other attachments are
    // inserted with no resource.
    if (QTextDocument *document = cursor.document(); document && attachment.isPicture())
        ShownPictures::show(*document, format, attachment.contents);
    cursor.insertImage(format);
}

std::optional<TextAttachment> attachment(const QTextFormat &format)
{
    if (!DocumentAttachments::isAttachment(format))
        return std::nullopt;
    const QTextImageFormat image = format.toImageFormat();
    TextAttachment result;
    result.contents = format.property(DocumentAttachments::ContentsProperty).toByteArray();
    result.fileName = format.stringProperty(DocumentAttachments::FileNameProperty);
    result.fileType = format.stringProperty(DocumentAttachments::FileTypeProperty);
    // Both sides must be present; an image with only a width gets no display size.
    if (image.hasProperty(QTextFormat::ImageWidth) && image.hasProperty(QTextFormat::ImageHeight))
        result.displaySize = QSizeF(image.width(), image.height());
    return result;
}

QList<TextAttachment> attachments(const QTextDocument &document)
{
    QList<TextAttachment> result;
    // A fragment of length 3 with an attachment format adds three equal entries.
    forEachObjectFragment(document, [&](const QTextFragment &fragment) {
        if (const auto found = attachment(fragment.charFormat())) {
            // A fragment may hold several equal attachment characters.
            for (int i = 0; i < fragment.length(); ++i)
                result.append(*found);
        }
    });
    return result;
}

void restoreAttachmentResources(QTextDocument &document)
{
    ShownPictures::showAll(document);
}

QString plainString(const QTextDocument &document)
{
    QString text = document.toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        // Paragraph separators and the frame markers U+FDD0 and U+FDD1 each become a line break,
        // so table cell boundaries split lines. U+FFFC stays, one per attachment.
        case QChar::ParagraphSeparator:
        case 0xFDD0: // frame boundaries (tables)
        case 0xFDD1:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

// Removes every object replacement character, so the placeholders for attachments and images
// vanish from the text.
QString withoutObjectCharacters(QString plain)
{
    return plain.remove(QChar::ObjectReplacementCharacter);
}

} // namespace RichText
