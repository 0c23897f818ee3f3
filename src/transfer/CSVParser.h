#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Splits CSV text into a header row and data rows in one pass.
//
// Double quotes protect separators and line breaks; a field that begins and
// ends with a quote loses those two and has each doubled quote inside turned
// into one. Blank lines (empty, or only spaces and tabs) are dropped; no
// white space is trimmed; rows may differ in length. An unbalanced quote runs
// to the end of the text. "\r\n" counts as "\n".
class CSVParser
{
public:
    // Without `headers` the first row becomes the header row.
    CSVParser(const QString &text, QChar separator, const std::optional<QStringList> &headers = std::nullopt);

    const QStringList &headers() const { return m_headers; }
    const QList<QStringList> &rows() const { return m_rows; }

    // Decodes file bytes as UTF-8, a leading byte-order mark removed; none
    // when the bytes are not valid UTF-8.
    static std::optional<QString> decode(const QByteArray &bytes);

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};
