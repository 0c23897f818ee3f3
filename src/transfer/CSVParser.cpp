#include "transfer/CSVParser.h"

#include <QStringDecoder>

namespace {

bool isBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QString unquoted(const QString &field)
{
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"'))
        return field;
    QString inner = field.mid(1, field.size() - 2);
    inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return inner;
}

} // namespace

CSVParser::CSVParser(const QString &text, QChar separator, const std::optional<QStringList> &headers)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool recordHasText = false;

    const auto endField = [&] {
        record << unquoted(field);
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        if (recordHasText)
            records << record;
        record.clear();
        recordHasText = false;
    };

    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar character = text.at(i);
        if (character == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')
            continue; // "\r\n" is read as its "\n"
        if (character == u'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && character == u'\n') {
            endRecord();
            continue;
        } else if (!inQuotes && character == separator) {
            endField();
            continue;
        }
        if (!isBlank(character))
            recordHasText = true;
        field += character;
    }
    endRecord();

    if (headers) {
        m_headers = *headers;
        m_rows = std::move(records);
    } else if (!records.isEmpty()) {
        m_headers = records.takeFirst();
        m_rows = std::move(records);
    }
}

std::optional<QString> CSVParser::decode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
