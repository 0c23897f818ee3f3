/*
 * Turns arbitrary bytes into one run of the CSV reader and aborts through fuzzCheck when a bound
 * breaks. The first byte picks the separator and whether a one-column header list is supplied, and
 * the rest is the file. A refused file must leave no headers and no rows.
 */
#include "FuzzTargets.h"

#include "support/fuzz/FuzzCheck.h"
#include "transfer/CSVParser.h"

namespace CsvFuzz {

void csv(const uint8_t *data, size_t size)
{
    if (size < 1)
        return;
    static constexpr char16_t separators[] = {u',', u';', u'\t'};
    // First byte 0x05, for example, gives 5 % 3 = 2, a tab, and has bit 4 set, so the headers are
    // given.
    const QChar separator(separators[data[0] % 3]);
    const bool givenHeaders = data[0] & 4;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const CSVParser parser(bytes, separator,
                           givenHeaders ? std::optional<QStringList>(QStringList{QStringLiteral("h")}) : std::nullopt);
    if (parser.problem() != CSVParser::Problem::none) {
        fuzzCheck(parser.headers().isEmpty() && parser.rowCount() == 0, "a refused file gives nothing");
        return;
    }
    fuzzCheck(parser.rowCount() <= CSVParser::maxRows, "rows are bounded");
    // Without given headers, any row needs headers read from the file itself.
    fuzzCheck(givenHeaders || parser.rowCount() == 0 || !parser.headers().isEmpty(), "rows come after a header");
    qsizetype characters = 0;
    for (qsizetype index = 0; index < parser.rowCount(); ++index) {
        const QStringList row = parser.row(index);
        fuzzCheck(!row.isEmpty(), "a row has a field");
        fuzzCheck(row.size() <= CSVParser::maxFieldsPerRow, "a row's fields are bounded");
        for (const QString &field : row) {
            fuzzCheck(field.size() <= CSVParser::maxFieldBytes, "fields are bounded");
            characters += field.size();
        }
    }
    // Fields are counted in QString units against the file's byte count, so this holds only while
    // the reader never adds text beyond what it decoded.
    fuzzCheck(characters <= bytes.size(), "rows hold no more than the file");
    fuzzCheck(parser.rows().size() == parser.rowCount(), "every row at once is every row");
}

} // namespace CsvFuzz
