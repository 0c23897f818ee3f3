/*
 * Reads RTFD, RTF, HTML or plain text into a QTextDocument, and writes RTF, RTFD and HTML from
 * one. readWithin chooses the format from the data's start: RTFD by its prefix, RTF where
 * RtfReader finds a document start, HTML by its opening tags, and plain text otherwise. With
 * limits, HTML is checked after it is built and plain text before. HTML is parsed into a
 * SealedDocument, its pictures become attachments there, and only then is it copied into the
 * caller's document. Writing HTML goes the other way on a copy, naming each picture by a data URL.
 */
#include "richtext/RichText.h"

#include "richtext/DocumentAttachments.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/RtfdArchive.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

QString translate(const char *text)
{
    return QCoreApplication::translate("RichText", text);
}

// A document that resolves no resource: parsing HTML into it never reads a
// file or the network, whatever the page asks for.
class SealedDocument : public QTextDocument
{
public:
    SealedDocument()
    {
        // Both the provider and the loadResource override answer an empty value for every URL.
        setResourceProvider([](const QUrl &) { return QVariant(); });
    }

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// A picture given inline as "data:image/png;base64,...".
std::optional<TextAttachment> attachmentFromDataUrl(const QString &url)
{
    // The scheme is matched whatever its case. Any other URL, such as a file or web address, gives
    // no attachment.
    if (!url.startsWith(u"data:", Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // header is what lies between "data:" and the first comma, e.g. "image/png;base64".
    const QString header = url.mid(5, comma - 5);
    // Only base64 data is taken; any other data URL gives none.
    if (!header.endsWith(u";base64", Qt::CaseInsensitive))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(url).mid(comma + 1).toLatin1());
    // Undecodable or empty data gives no attachment.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    TextAttachment attachment;
    attachment.contents = decoded.decoded;
    // The type sniffed from the bytes wins. The declared MIME type is used only when the bytes
    // tell none, so PNG bytes declared image/jpeg are recorded as PNG.
    attachment.fileType = UniformType::forContents(attachment.contents);
    if (attachment.fileType.isEmpty())
        attachment.fileType = UniformType::forMimeType(header.section(u';', 0, 0));
    const QString extension = UniformType::preferredExtension(attachment.fileType);
    // The name is "image" plus the type's preferred extension, e.g. image.png, or plain "image"
    // when the type has none.
    attachment.fileName = extension.isEmpty() ? QStringLiteral("image") : QStringLiteral("image.") + extension;
    return attachment;
}

struct ObjectAt {
    int position;
    int length;
    QTextCharFormat format;
};

// The positions are those of the document before any edit; callers that edit walk the list from
// its end.
QList<ObjectAt> imageFragments(const QTextDocument &document)
{
    QList<ObjectAt> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                found.append({fragment.position(), fragment.length(), fragment.charFormat()});
        }
    }
    return found;
}

// Turns inline pictures into attachments and removes every other picture.
void adoptHtmlImages(QTextDocument &document)
{
    const QList<ObjectAt> images = imageFragments(document);
    QTextCursor cursor(&document);
    // From the end, so that earlier positions stay valid.
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        // Pictures that are already attachments stay as they are.
        if (DocumentAttachments::isAttachment(it->format))
            continue;
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        const auto attachment = attachmentFromDataUrl(it->format.toImageFormat().name());
        // After the removal, the cursor would take its neighbour's format. base restores the
        // picture's own format for the attachments inserted in its place.
        QTextCharFormat base = it->format;
        cursor.removeSelectedText();
        // A picture given by anything but a base64 data URL is removed with nothing in its place.
        if (!attachment)
            continue;
        TextAttachment sized = *attachment;
        const QTextImageFormat image = it->format.toImageFormat();
        // The HTML's width and height become the display size only when both are positive.
        if (image.width() > 0 && image.height() > 0)
            sized.displaySize = QSizeF(image.width(), image.height());
        cursor.setCharFormat(base);
        // One attachment goes in per removed character, so a fragment of several equal pictures
        // stays as many.
        for (int i = 0; i < it->length; ++i)
            RichText::insertAttachment(cursor, sized);
    }
}

RichTextReadResult readRtfdWithin(const QByteArray &archiveData, QTextDocument &document, const ReadLimits *limits)
{
    bool damaged = false;
    bool tooManyEntries = false;
    const auto archive = RtfdArchive::parse(archiveData, &damaged, &tooManyEntries);
    const auto rtf = archive ? archive->rtf() : std::nullopt;
    // With no RTF inside, the document is emptied and the result only carries a message.
    // beyondLimits is set only when there are too many entries.
    if (!rtf) {
        document.clear();
        RichTextReadResult result;
        if (tooManyEntries) {
            result.message = translate("The rich text archive holds more than %1 files.")
                                 .arg(QLocale().toString(RtfdArchive::maxEntries));
            result.beyondLimits = true;
        } else {
            result.message = archive ? translate("The rich text archive holds no text.")
                                     : translate("The data is not a rich text archive.");
        }
        return result;
    }
    // Keyed by each file's name in the archive; a later file with the same name replaces an
    // earlier one.
    QHash<QString, TextAttachment> files;
    for (const RtfdArchive::File &file : archive->files) {
        TextAttachment attachment;
        attachment.contents = file.contents;
        // The type from the contents wins; the name decides only when the contents tell none.
        attachment.fileType = UniformType::forContents(file.contents);
        if (attachment.fileType.isEmpty())
            attachment.fileType = UniformType::forFileName(file.name);
        attachment.fileName = safeAttachmentFileName(file.name, QStringLiteral("Attachment"));
        files.insert(file.name, attachment);
    }
    RichTextReadResult result = RtfReader::read(*rtf, files, document, limits);
    // A damaged archive that still yields text reads as ok with a warning, unless the reader
    // already gave a message.
    if (result.ok && damaged && result.message.isEmpty())
        result.message = translate("The rich text ends early or is damaged; the text that could be read was kept.");
    return result;
}

RichTextReadResult readWithin(const QByteArray &data, QTextDocument &document, const ReadLimits *limits)
{
    if (RichText::isRtfd(data))
        return readRtfdWithin(data, document, limits);
    if (RichText::isRtf(data))
        return RtfReader::read(data, {}, document, limits);
    const QString text = QString::fromUtf8(data);
    // Only the first 512 characters, trimmed and lower-cased, decide whether the data is HTML.
    const QString start = text.left(512).trimmed().toLower();
    const auto beyond = [&document](const QString &message) {
        document.clear();
        // A read over the limits leaves an empty document, ok false and beyondLimits true.
        return RichTextReadResult{false, message, true};
    };
    // "<p>hi</p>" counts as plain text here. "<div><body>" counts as HTML because it starts with <
    // and holds a body tag.
    if (start.startsWith(u"<!doctype html") || start.startsWith(u"<html") || start.startsWith(u"<meta")
        || (start.startsWith(u'<') && start.contains(u"<body"))) {
        RichTextReadResult result = RichText::readHtml(text, document);
        // HTML is counted only after parsing, because its characters and format runs exist only in
        // the built document.
        if (const QString message = limits ? RichText::beyondLimits(document, *limits) : QString(); !message.isEmpty())
            return beyond(message);
        return result;
    }
    // Counted before the document is built.
    if (const QString message = limits ? RichText::beyondLimits(text, *limits) : QString(); !message.isEmpty())
        return beyond(message);
    // Each \n becomes a paragraph, as beyondLimits counted it.
    document.setPlainText(text);
    return {true, {}};
}

} // namespace

namespace RichText {

bool isRtfd(const QByteArray &data)
{
    // Only the exact lower-case prefix counts.
    return data.startsWith("rtfd");
}

bool isRtf(const QByteArray &data)
{
    return RtfReader::startOfDocument(data) >= 0;
}

RichTextReadResult readRtf(const QByteArray &rtf, QTextDocument &document)
{
    return RtfReader::read(rtf, {}, document);
}

QByteArray writeRtf(const QTextDocument &document)
{
    return RtfWriter::writeEmbedded(document);
}

RichTextReadResult readRtfd(const QByteArray &archiveData, QTextDocument &document)
{
    return readRtfdWithin(archiveData, document, nullptr);
}

QByteArray writeRtfd(const QTextDocument &document)
{
    QList<RtfWriter::NamedFile> files;
    RtfdArchive archive;
    archive.files.append({QStringLiteral("TXT.rtf"), RtfWriter::writeWithReferences(document, files)});
    for (const RtfWriter::NamedFile &file : std::as_const(files))
        archive.files.append({file.name, file.contents});
    return archive.serialize();
}

RichTextReadResult readHtml(const QString &html, QTextDocument &document)
{
    SealedDocument sealed;
    // Copies the default font, so text that the HTML gives no font takes the caller's.
    sealed.setDefaultFont(document.defaultFont());
    sealed.setHtml(html);
    // Pictures are adopted in the sealed document, so only data-URL pictures, turned into
    // attachments, reach the caller's document.
    adoptHtmlImages(sealed);
    document.clear();
    // The caller's document is cleared first, so it ends up holding exactly the sealed document's
    // content and formats.
    QTextCursor(&document).insertFragment(QTextDocumentFragment(&sealed));
    restoreAttachmentResources(document);
    return {true, {}};
}

QString writeHtml(const QTextDocument &document)
{
    // Only pictures need a copy, whose formats name them as data: URLs.
    if (imageFragments(document).isEmpty())
        return document.toHtml();
    std::unique_ptr<QTextDocument> copy = copyDocument(document);
    const QList<ObjectAt> images = imageFragments(*copy);
    QTextCursor cursor(copy.get());
    // Walks from the end, as adoptHtmlImages does, so earlier positions stay valid after a
    // removal.
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        const auto found = attachment(it->format);
        // Any object that isn't a picture attachment is removed from the copy.
        if (!found || !found->isPicture()) {
            cursor.removeSelectedText();
            continue;
        }
        QString type = found->fileType.isEmpty() ? UniformType::forContents(found->contents) : found->fileType;
        QTextImageFormat format = it->format.toImageFormat();
        // A PNG attachment's format, for example, is renamed "data:image/png;base64,..." so the
        // HTML carries its bytes.
        format.setName(QStringLiteral("data:%1;base64,%2")
                           .arg(UniformType::mimeType(type), QString::fromLatin1(found->contents.toBase64())));
        cursor.setCharFormat(format);
    }
    return copy->toHtml();
}

RichTextReadResult read(const QByteArray &data, QTextDocument &document)
{
    // Without limits, nothing is counted and any size is read.
    return readWithin(data, document, nullptr);
}

RichTextReadResult read(const QByteArray &data, QTextDocument &document, const ReadLimits &limits)
{
    return readWithin(data, document, &limits);
}

} // namespace RichText
