#include "shell/ColorFromHex.h"

#include <limits>

namespace {

int hexDigitValue(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads an unsigned 64-bit hexadecimal number as a text scanner does: an
// optional "0x", then as many digits as there are; too many digits give the
// largest value.
quint64 scanHex(QStringView text)
{
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && hexDigitValue(text[2]) >= 0)
        text = text.mid(2);
    quint64 value = 0;
    bool overflow = false;
    for (QChar character : text) {
        const int digit = hexDigitValue(character);
        if (digit < 0)
            break;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | static_cast<quint64>(digit);
    }
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

} // namespace

QColor colorFromHex(QStringView hex)
{
    QStringView text = hex.trimmed();
    if (text.startsWith(u'#'))
        text = text.mid(1);
    const quint64 number = scanHex(text);
    const int red = static_cast<int>((number >> 16) & 0xff);
    const int green = static_cast<int>((number >> 8) & 0xff);
    const int blue = static_cast<int>(number & 0xff);
    return QColor::fromRgb(red, green, blue);
}
