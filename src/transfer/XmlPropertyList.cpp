#include "transfer/PropertyList.h"
#include "transfer/PropertyListFormats.h"

#include <QBuffer>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cctype>

// The XML form, read as a stream: the reader never holds more than the open
// elements, and it stops at the first element deeper than the cap.
namespace PropertyList {
namespace {

class XmlReader
{
public:
    // Read through a device, so that the stream reader decodes the bytes a
    // piece at a time instead of keeping a decoded copy of the whole file.
    explicit XmlReader(const QByteArray &data)
    {
        m_buffer.setData(data);
        m_buffer.open(QIODevice::ReadOnly);
        m_xml.setDevice(&m_buffer);
    }

    std::optional<QVariant> read(ReadFailure &failure)
    {
        std::optional<QVariant> root = readDocument();
        failure = m_failure;
        return root;
    }

private:
    enum class Step { element, end, bad };

    std::nullopt_t fail(ReadFailure failure)
    {
        m_failure = failure;
        return std::nullopt;
    }

    // Moves to the next child element, or to the end of the current one;
    // blanks, comments and processing instructions between them are skipped.
    Step next()
    {
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return Step::element;
            case QXmlStreamReader::EndElement:
                return Step::end;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return Step::bad;
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::StartDocument:
                break;
            case QXmlStreamReader::DTD:
                // Entities could make a small file stand for a huge text.
                if (!m_xml.entityDeclarations().isEmpty())
                    return Step::bad;
                break;
            default:
                return Step::bad;
            }
        }
    }

    std::optional<QVariant> readDocument()
    {
        if (next() != Step::element)
            return std::nullopt;
        const bool wrapped = m_xml.name() == QLatin1String("plist");
        if (wrapped && next() != Step::element)
            return std::nullopt;
        std::optional<QVariant> root = readValue(0);
        if (!root || (wrapped && next() != Step::end))
            return std::nullopt;
        // Nothing but blanks and comments may follow.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid
                || (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()))
                return std::nullopt;
        }
        return root;
    }

    std::optional<QString> readText()
    {
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return std::nullopt;
        return text;
    }

    bool count(qint64 textBytes)
    {
        if (m_size.add({1, textBytes}))
            return true;
        m_failure = ReadFailure::tooLarge;
        return false;
    }

    // Reads the value whose start tag was just read.
    std::optional<QVariant> readValue(int depth)
    {
        if (depth > maxDepth)
            return fail(ReadFailure::tooDeep);
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("dict") || name == QLatin1String("array"))
            return readContainer(name == QLatin1String("dict"), depth);
        const std::optional<QString> text = readText();
        if (!text)
            return std::nullopt;
        std::optional<QVariant> value = leaf(name, *text);
        if (value && !count(name == QLatin1String("data") ? value->toByteArray().size() : text->size()))
            return std::nullopt;
        return value;
    }

    static std::optional<QVariant> leaf(const QString &name, const QString &text)
    {
        bool ok = false;
        if (name == QLatin1String("string"))
            return text;
        if (name == QLatin1String("true") || name == QLatin1String("false"))
            return text.trimmed().isEmpty() ? std::optional<QVariant>(name == QLatin1String("true")) : std::nullopt;
        if (name == QLatin1String("integer")) {
            const QString digits = text.trimmed();
            const qint64 value = digits.toLongLong(&ok);
            if (ok)
                return value;
            // Negative integers are kept in their two's complement.
            const quint64 large = digits.toULongLong(&ok);
            return ok ? std::optional<QVariant>(static_cast<qint64>(large)) : std::nullopt;
        }
        if (name == QLatin1String("real")) {
            const double value = text.trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(value) : std::nullopt;
        }
        if (name == QLatin1String("date")) {
            QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            return date.isValid() ? std::optional<QVariant>(date.toTimeZone(QTimeZone::utc())) : std::nullopt;
        }
        if (name == QLatin1String("data")) {
            QByteArray base64 = text.toLatin1();
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<QVariant> readContainer(bool isDictionary, int depth)
    {
        if (!count(0))
            return std::nullopt;
        QVariantList list;
        QVariantMap map;
        for (;;) {
            const Step step = next();
            if (step == Step::end)
                break;
            if (step == Step::bad)
                return std::nullopt;
            std::optional<QString> key;
            if (isDictionary) {
                if (m_xml.name() != QLatin1String("key"))
                    return std::nullopt;
                key = readText();
                if (!key || !count(key->size()) || next() != Step::element)
                    return std::nullopt;
            }
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            if (isDictionary)
                map.insert(*key, *value);
            else
                list.append(*value);
        }
        return isDictionary ? QVariant(map) : QVariant(list);
    }

    QBuffer m_buffer;
    QXmlStreamReader m_xml;
    TreeSize m_size;
    ReadFailure m_failure = ReadFailure::damaged;
};

void writeValue(QXmlStreamWriter &writer, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        writer.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            writer.writeTextElement(QStringLiteral("key"), entry.key());
            writeValue(writer, entry.value());
        }
        writer.writeEndElement();
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        writer.writeStartElement(QStringLiteral("array"));
        for (const QVariant &item : value.toList())
            writeValue(writer, item);
        writer.writeEndElement();
        break;
    case QMetaType::QByteArray:
        writer.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::Bool:
        writer.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        writer.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
        writer.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QDateTime:
        writer.writeTextElement(QStringLiteral("date"),
                                value.toDateTime().toTimeZone(QTimeZone::utc()).toString(Qt::ISODate));
        break;
    default:
        writer.writeTextElement(QStringLiteral("string"), value.toString());
    }
}

} // namespace

qint64 xmlValueElements(const QByteArray &data)
{
    qint64 count = 0;
    for (qsizetype at = data.indexOf('<'); at >= 0 && at + 1 < data.size(); at = data.indexOf('<', at + 1)) {
        const QByteArrayView tag = QByteArrayView(data).sliced(at + 1);
        if (std::isalpha(static_cast<unsigned char>(tag.front())) && !tag.startsWith("key") && !tag.startsWith("plist"))
            ++count;
    }
    return count;
}

std::optional<QVariant> readXml(const QByteArray &data, ReadFailure &failure)
{
    // A list with more values than the tree may hold is refused before any is read.
    if (xmlValueElements(data) > maxValues) {
        failure = ReadFailure::tooLarge;
        return std::nullopt;
    }
    return XmlReader(data).read(failure);
}

QByteArray writeXml(const QVariant &value)
{
    QByteArray data;
    QXmlStreamWriter writer(&data);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(writer, value);
    writer.writeEndElement();
    writer.writeEndDocument();
    return data;
}

} // namespace PropertyList
