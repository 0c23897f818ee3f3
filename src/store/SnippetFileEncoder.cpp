#include "store/SnippetFileEncoder.h"

#include "store/Snippet.h"
#include "store/SnippetRichText.h"
#include "store/TextHelpers.h"

#include <QTextDocument>
#include <QXmlStreamWriter>

namespace SnippetFileEncoder {

std::optional<QByteArray> encode(Snippet &snippet, QString *error)
{
    QByteArray text;
    if (snippet.type() == SnippetType::formatted || snippet.type() == SnippetType::image)
        text = snippet.text().value_or(QByteArray());
    else
        text = SnippetRichText::write(*snippet.attributedStringText());
    if (text.isEmpty() && snippet.type() != SnippetType::image) {
        *error = QStringLiteral("the snippet text could not be archived");
        return std::nullopt;
    }

    QByteArray data;
    QXmlStreamWriter writer(&data);
    writer.setAutoFormatting(true);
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
    entry("uuid", "string", newUuidString());
    entry("title", "string", snippet.primitiveValue(Snippet::titleAttribute).toString());
    entry("text", "data", QString::fromLatin1(text.toBase64()));
    entry("formatted", "integer", QString::number(snippet.primitiveValue(Snippet::formattedAttribute).toLongLong()));
    entry("abbreviation", "string", snippet.abbreviation());
    writer.writeTextElement(QStringLiteral("key"), QStringLiteral("executesAsJavaScript"));
    writer.writeEmptyElement(snippet.executesAsJavaScript() ? QStringLiteral("true") : QStringLiteral("false"));
    entry("caseSensitivityType", "integer",
          QString::number(snippet.primitiveValue(Snippet::caseSensitivityTypeAttribute).toLongLong()));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return data;
}

} // namespace SnippetFileEncoder
