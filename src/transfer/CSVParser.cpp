/*
 * Checks that the bytes are UTF-8, drops a leading byte-order mark, then walks the text once with
 * scanRecord to check every record against the limits and note where each non-blank one starts.
 * The first such record becomes the header row unless headers were given. Later, row, rows and
 * fieldsAt run scanRecord again from a stored start and turn each byte range into a string with
 * field. Any broken limit clears bytes, headers and row starts and keeps only the problem.
 */
#include "transfer/CSVParser.h"

#include <QStringDecoder>

namespace {

// Size of each piece isUtf8 decodes, so at most this much text becomes a QString at one time.
constexpr qsizetype utf8CheckChunk = 1024 * 1024;

bool isContinuationByte(char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; ASCII and lead bytes never match this mask.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Checked a piece at a time, so that the check costs no copy of the file.
bool isUtf8(QByteArrayView bytes)
{
    qsizetype from = 0;
    while (from < bytes.size()) {
        // Example: if the byte at from + 1,048,576 is the second byte of a three-byte character,
        // to steps back one byte to its lead byte, and the whole character is decoded with the
        // next piece.
        qsizetype to = std::min(bytes.size(), from + utf8CheckChunk);
        // A piece ends before a character, never inside one.
        for (int back = 0; back < 3 && to < bytes.size() && to > from && isContinuationByte(bytes[to]); ++back)
            --to;
        // A fresh stateless decoder per piece reports an error for any piece that is not complete
        // UTF-8 by itself, which is why pieces must end between characters.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoded text is thrown away; only hasError matters.
        [[maybe_unused]] const QString piece = decoder.decode(bytes.sliced(from, to - from));
        if (decoder.hasError())
            return false;
        from = to;
    }
    return true;
}

QByteArray withoutByteOrderMark(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes;
}

} // namespace

CSVParser::CSVParser(const QString &text, QChar separator, const std::optional<QStringList> &headers)
    : CSVParser(text.toUtf8(), separator, headers)
{
}

CSVParser::CSVParser(QByteArray bytes, QChar separator, const std::optional<QStringList> &headers)
    : m_bytes(withoutByteOrderMark(std::move(bytes)))
    , m_separator(separator.toLatin1())
{
    // Only an ASCII separator can be compared byte by byte: every byte of a multi-byte UTF-8
    // character is 0x80 or above, so none can be taken for it.
    Q_ASSERT(separator.unicode() < 0x80);
    // Every refusal leaves the parser empty, so headers() and rowCount() show nothing next to the
    // problem.
    const auto fail = [this](Problem problem) {
        m_problem = problem;
        m_headers.clear();
        m_rowStarts.clear();
        m_bytes.clear();
    };
    if (!isUtf8(m_bytes)) {
        fail(Problem::notUtf8);
        return;
    }
    if (headers)
        m_headers = *headers;
    bool haveHeaders = headers.has_value();
    const qsizetype length = m_bytes.size();
    qsizetype position = 0;
    // Example: for a,b newline newline 1,2 newline, the first record gives headers a and b, the
    // empty record at byte 4 is skipped, and 5 is stored as the start of the row 1,2.
    while (position < length) {
        const qsizetype start = position;
        bool hasText = false;
        bool fieldTooLarge = false;
        qsizetype fieldCount = 0;
        position = scanRecord(start, hasText, [&fieldTooLarge, &fieldCount](qsizetype from, qsizetype to) {
            fieldTooLarge |= to - from > maxFieldBytes;
            ++fieldCount;
        });
        if (fieldTooLarge) {
            fail(Problem::fieldTooLarge);
            return;
        }
        // The limits are checked for blank records and the header row too, so the file is refused
        // whichever row breaks them.
        if (fieldCount > maxFieldsPerRow) {
            fail(Problem::tooManyFields);
            return;
        }
        if (!hasText)
            continue;
        if (!haveHeaders) {
            m_headers = fieldsAt(start);
            haveHeaders = true;
        } else if (m_rowStarts.size() == maxRows) {
            fail(Problem::tooManyRows);
            return;
        } else {
            m_rowStarts << start;
        }
    }
}

// A quote toggles inQuotes wherever it occurs, so a separator or newline between quotes stays in
// the field; hasText turns true at the first byte that is neither a separator nor blank by
// isBlankAt.
template <typename OnField> qsizetype CSVParser::scanRecord(qsizetype start, bool &hasText, OnField onField) const
{
    const char *data = m_bytes.constData();
    const qsizetype length = m_bytes.size();
    bool inQuotes = false;
    qsizetype fieldStart = start;
    for (qsizetype i = start; i < length; ++i) {
        const char byte = data[i];
        if (byte == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && byte == '\n') {
            // A "\r" before it belongs to the line break.
            onField(fieldStart, i > fieldStart && data[i - 1] == '\r' ? i - 1 : i);
            return i + 1;
        } else if (!inQuotes && byte == m_separator) {
            onField(fieldStart, i);
            fieldStart = i + 1;
            continue;
        }
        hasText = hasText || !isBlankAt(i);
    }
    // Reached when the last record has no newline or a quote was left open: its last field runs to
    // the final byte.
    onField(fieldStart, length);
    return length;
}

bool CSVParser::isBlankAt(qsizetype index) const
{
    const char byte = m_bytes.at(index);
    // Continuation bytes count as blank so that a multi-byte character is judged by its lead byte
    // alone.
    if (byte == ' ' || byte == '\t' || isContinuationByte(byte))
        return true;
    // A carriage return is blank only as part of a CRLF; alone it counts as text.
    if (byte == '\r')
        return index + 1 < m_bytes.size() && m_bytes.at(index + 1) == '\n';
    if (static_cast<unsigned char>(byte) < 0x80)
        return false;
    // Spaces beyond ASCII (no-break, em, ideographic) are up to three bytes long.
    const QString character
        = QString::fromUtf8(m_bytes.constData() + index, std::min<qsizetype>(3, m_bytes.size() - index));
    // Example: the ideographic space is three bytes; its lead byte decodes to a Separator_Space
    // character and its two continuation bytes are blank by the first test, so a line of such
    // spaces is dropped.
    return !character.isEmpty() && character.at(0).category() == QChar::Separator_Space;
}

QString CSVParser::field(qsizetype from, qsizetype to) const
{
    QByteArray bytes = m_bytes.sliced(from, to - from);
    // A CRLF inside a quoted field becomes one newline, as line ends between records are read.
    bytes.replace("\r\n", "\n");
    // Example: the six bytes "a""b" become a"b; a lone quote, one byte long, stays as it is.
    if (bytes.size() >= 2 && bytes.startsWith('"') && bytes.endsWith('"')) {
        bytes = bytes.sliced(1, bytes.size() - 2);
        bytes.replace("\"\"", "\"");
    }
    return QString::fromUtf8(bytes);
}

QStringList CSVParser::fieldsAt(qsizetype start) const
{
    QStringList fields;
    bool hasText = false;
    // hasText is needed by scanRecord but not used here.
    scanRecord(start, hasText, [this, &fields](qsizetype from, qsizetype to) { fields << field(from, to); });
    return fields;
}

QStringList CSVParser::row(qsizetype index) const
{
    // index must lie from 0 to rowCount() - 1.
    return fieldsAt(m_rowStarts.at(index));
}

QList<QStringList> CSVParser::rows() const
{
    QList<QStringList> all;
    all.reserve(m_rowStarts.size());
    for (qsizetype start : m_rowStarts)
        all << fieldsAt(start);
    return all;
}
