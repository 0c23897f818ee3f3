/*
 * Maps RTF font charsets to Windows code pages and decodes bytes in a code page through Qt's
 * converters. Windows-1252 is decoded by a table: bytes 0x80 to 0x9F go through `windows1252High`,
 * and every other byte becomes the code point of the same number. Code pages this file doesn't
 * list fall back to Windows-1252, and so do names Qt can't build a converter for.
 */
#include "richtext/CodePage.h"

#include <QStringDecoder>

#include <array>

namespace {

// Every code page without a case, 0 included, gets the Windows-1252 name, and `decode` routes that
// name to the table.
const char *converterName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        return "windows-1252";
    }
}

// Windows-1252 is by far the most common: decode it without a converter.
constexpr std::array<char16_t, 32> windows1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Produces one QChar per byte, so the result is as long as the input. Byte 0x85 takes
// `windows1252High[5]`; 0x41 and 0xE9 stay U+0041 and U+00E9.
QString decodeWindows1252(const QByteArray &bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(windows1252High[value - 0x80]) : QChar(value);
    }
    return result;
}

} // namespace

namespace CodePage {

// Charsets without a case, 0 among them, give 0, which leaves the document's own code page in
// force. Charset 77 gives `macRoman`.
int forCharset(int charset)
{
    switch (charset) {
    case 77:
        return macRoman;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

QString decode(int codePage, const QByteArray &bytes)
{
    // Empty input returns an empty string without building a decoder.
    if (bytes.isEmpty())
        return {};
    const char *name = converterName(codePage);
    // Comparing the name rather than the number sends 1252 and every unknown code page to the
    // table.
    if (qstrcmp(name, "windows-1252") == 0)
        return decodeWindows1252(bytes);
    // Stateless means each call decodes its bytes on their own; no partial sequence is carried
    // between calls.
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    // A converter Qt doesn't provide falls back to the table rather than returning nothing.
    if (!decoder.isValid())
        return decodeWindows1252(bytes);
    return decoder.decode(bytes);
}

} // namespace CodePage
