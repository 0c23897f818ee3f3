#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Splits CSV text into a header row and data rows.
//
// Double quotes protect separators and line breaks; a field that begins and
// ends with a quote loses those two and has each doubled quote inside turned
// into one. Blank lines (empty, or only spaces and tabs) are dropped; no
// white space is trimmed; rows may differ in length. An unbalanced quote runs
// to the end of the text. "\r\n" counts as "\n".
//
// CSV files come from outside, so the parser keeps only the file's UTF-8
// bytes and where each row starts: a row's strings are made when it is asked
// for. A file with too many rows, too long a field or too many fields in a
// row is refused whole.
class CSVParser
{
public:
    // Larger files are not to be read at all.
    static constexpr qint64 maxFileBytes = 64LL * 1024 * 1024;
    // Data rows (snippets) one file may hold.
    static constexpr qsizetype maxRows = 100'000;
    // UTF-8 bytes one field may hold, quotes included.
    static constexpr qsizetype maxFieldBytes = 4 * 1024 * 1024;
    // Fields one row may hold: each column of the header row becomes a
    // choice in the options window.
    static constexpr qsizetype maxFieldsPerRow = 1'000;

    enum class Problem { none, notUtf8, tooManyRows, fieldTooLarge, tooManyFields };

    // `bytes` in UTF-8 (a leading byte-order mark is skipped); `separator` is
    // an ASCII character. Without `headers` the first row becomes the header row.
    CSVParser(QByteArray bytes, QChar separator, const std::optional<QStringList> &headers = std::nullopt);
    CSVParser(const QString &text, QChar separator, const std::optional<QStringList> &headers = std::nullopt);

    // With a problem there are no headers and no rows.
    Problem problem() const { return m_problem; }
    const QStringList &headers() const { return m_headers; }
    qsizetype rowCount() const { return m_rowStarts.size(); }
    QStringList row(qsizetype index) const;
    // Every row at once: for small texts.
    QList<QStringList> rows() const;

private:
    // Reads the record at `start`, calling `onField(from, to)` with each
    // field's byte range; answers where the next record starts.
    template <typename OnField> qsizetype scanRecord(qsizetype start, bool &hasText, OnField onField) const;
    bool isBlankAt(qsizetype index) const;
    QString field(qsizetype from, qsizetype to) const;
    QStringList fieldsAt(qsizetype start) const;

    QByteArray m_bytes;
    char m_separator;
    QStringList m_headers;
    QList<qsizetype> m_rowStarts;
    Problem m_problem = Problem::none;
};
