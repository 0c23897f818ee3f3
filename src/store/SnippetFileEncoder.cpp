/*
 * Turns a snippet into its one-snippet XML property list in two steps. Contents::of copies the
 * fields from the snippet on its own thread. encode(Contents) then makes the text archive and
 * writes the plist, so this step can run elsewhere. Formatted and image snippets reuse their
 * stored RTFD archive, while other types get an RTFD written from the document the maker returns.
 */
#include "store/SnippetFileEncoder.h"

#include "store/Snippet.h"
#include "store/SnippetRichText.h"
#include "store/TextHelpers.h"

#include <QTextDocument>
#include <QXmlStreamWriter>

namespace SnippetFileEncoder {

Contents Contents::of(Snippet &snippet)
{
    Contents contents;
    const SnippetType type = snippet.type();
    // A formatted or image snippet copies its stored archive, which is empty when there is none.
    // Any other type keeps only the maker, so its document is decoded when encode calls it.
    if (type == SnippetType::formatted || type == SnippetType::image)
        contents.archive = snippet.text().value_or(QByteArray());
    else
        contents.document = snippet.attributedStringTextMaker();
    contents.isImage = type == SnippetType::image;
    // Title, formatted and case rule are read raw from the record: title() could generate and
    // store a title, and caseSensitivityType() could write back a default.
    contents.title = snippet.primitiveValue(Snippet::titleAttribute).toString();
    contents.formatted = snippet.primitiveValue(Snippet::formattedAttribute).toLongLong();
    contents.abbreviation = snippet.abbreviation();
    contents.executesAsJavaScript = snippet.executesAsJavaScript();
    contents.caseSensitivityType = snippet.primitiveValue(Snippet::caseSensitivityTypeAttribute).toLongLong();
    return contents;
}

std::optional<QByteArray> encode(Snippet &snippet, QString *error)
{
    return encode(Contents::of(snippet), error);
}

std::optional<QByteArray> encode(const Contents &contents, QString *error)
{
    // Contents::of sets either the archive or the document maker; a maker is called here, on
    // whichever thread encodes.
    const QByteArray text = contents.archive ? *contents.archive : SnippetRichText::write(*contents.document());
    // An empty text fails for every type but image, whose empty archive is written as empty data.
    if (text.isEmpty() && !contents.isImage) {
        *error = QStringLiteral("the snippet text could not be archived");
        return std::nullopt;
    }

    QByteArray data;
    QXmlStreamWriter writer(&data);
    writer.setAutoFormatting(true);
    // A negative indent makes the writer indent each level with a tab.
    writer.setAutoFormattingIndent(-1);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("dict"));
    const auto entry = [&writer](const char *key, const char *type, const QString &value) {
        writer.writeTextElement(QStringLiteral("key"), QLatin1String(key));
        writer.writeTextElement(QLatin1String(type), value);
    };
    // A fresh UUID on every call, so the file never carries the snippet's own identifier.
    entry("uuid", "string", newUuidString());
    entry("title", "string", contents.title);
    entry("text", "data", QString::fromLatin1(text.toBase64()));
    entry("formatted", "integer", QString::number(contents.formatted));
    entry("abbreviation", "string", contents.abbreviation);
    writer.writeTextElement(QStringLiteral("key"), QStringLiteral("executesAsJavaScript"));
    // A property-list boolean is an empty true or false element, so it cannot go through entry,
    // which writes a text element.
    writer.writeEmptyElement(contents.executesAsJavaScript ? QStringLiteral("true") : QStringLiteral("false"));
    entry("caseSensitivityType", "integer", QString::number(contents.caseSensitivityType));
    // Closes dict, then plist.
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return data;
}

} // namespace SnippetFileEncoder
