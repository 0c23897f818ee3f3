/*
 * Converts UUIDs to and from the upper-case, 36-character form without braces. newUuidString makes
 * one. uuidOfWrittenForm accepts only that exact form. uuidString builds it from the RFC 4122 byte
 * order through writeUuidBytes and writeUuidCharacters.
 */
#include "store/TextHelpers.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <iterator>

QString newUuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {

// These are the dashes of the 8-4-4-4-12 grouping, as indexes into the 36 characters.
bool isDashPosition(qsizetype index)
{
    return index == 8 || index == 13 || index == 18 || index == 23;
}

} // namespace

std::optional<QUuid> uuidOfWrittenForm(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t character = text.at(i).unicode();
        const bool hex = (character >= u'0' && character <= u'9') || (character >= u'A' && character <= u'F');
        // Lower-case hex digits are refused, so text that QUuid would parse can still give none.
        if (isDashPosition(i) ? character != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

void writeUuidCharacters(const quint8 *bytes, char *out)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    qsizetype written = 0;
    for (int i = 0; i < 16; ++i) {
        // The high nibble comes first, and a dash is put in whenever the count reaches a dash
        // index. The 32 digits and 4 dashes fill exactly 36 characters, with no terminator after
        // them.
        for (const int nibble : {bytes[i] >> 4, bytes[i] & 0xf}) {
            if (isDashPosition(written)) {
                out[written] = '-';
                ++written;
            }
            out[written] = digits[nibble];
            ++written;
        }
    }
}

void writeUuidBytes(const QUuid &uuid, quint8 *out)
{
    qToBigEndian(uuid.data1, out);
    qToBigEndian(uuid.data2, out + 4);
    qToBigEndian(uuid.data3, out + 6);
    std::copy(std::begin(uuid.data4), std::end(uuid.data4), out + 8);
}

QString uuidString(const QUuid &uuid)
{
    std::array<quint8, 16> bytes{};
    writeUuidBytes(uuid, bytes.data());
    std::array<char, 36> characters{};
    writeUuidCharacters(bytes.data(), characters.data());
    return QString::fromLatin1(characters.data(), qsizetype(characters.size()));
}
