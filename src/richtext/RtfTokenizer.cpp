/*
 * Turns RTF bytes into tokens on demand. The constructor skips whatever comes before the
 * document's "{\rtf". next() sorts one byte at a time into a token and hands backslashes to
 * controlSequence(). binary() lets the caller pull raw bytes from the same spot. All three share
 * m_position, so after a \bin word the caller must call binary() before the next call to next().
 * Tokens view the caller's QByteArray rather than copying it, so that array must outlive the
 * tokenizer and every token it gives.
 */
#include "richtext/RtfTokenizer.h"

#include <QChar>

#include <algorithm>
#include <limits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters that end a run of text.
bool endsText(char c)
{
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\t';
}

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray &data)
    : m_data(data)
{
    // With no "{\rtf" found, reading starts at the end, so next() gives no token at all.
    m_position = startOfDocument(data);
    if (m_position < 0)
        m_position = data.size();
}

qsizetype RtfTokenizer::startOfDocument(const QByteArray &data)
{
    qsizetype position = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    // The cast keeps bytes above 0x7F from becoming negative values before the space test.
    while (position < data.size() && QChar::isSpace(static_cast<unsigned char>(data[position])))
        ++position;
    // sliced() accepts a position equal to the size, which gives an empty view when the data is
    // only white space.
    if (QByteArrayView(data).sliced(position).startsWith("{\\rtf"))
        return position;
    return -1;
}

int RtfTokenizer::hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<RtfToken> RtfTokenizer::next()
{
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    // The loop goes round only for line breaks and for control sequences that give no token; every
    // other case returns.
    while (m_position < size) {
        RtfToken token;
        switch (data[m_position]) {
        case '{':
            ++m_position;
            token.kind = RtfToken::Kind::GroupStart;
            return token;
        case '}':
            ++m_position;
            token.kind = RtfToken::Kind::GroupEnd;
            return token;
        case '\\':
            if (std::optional<RtfToken> sequence = controlSequence())
                return sequence;
            break; // nothing to hand on, or cut off by the end of the data
        case '\r':
        case '\n':
            ++m_position;
            break;
        case '\t':
            ++m_position;
            token.kind = RtfToken::Kind::Tab;
            return token;
        default: {
            const qsizetype start = m_position;
            // A run stops at any brace, backslash, line break or tab so that each of these gets
            // its own token; "ab\par" gives the Text "ab" and then a ControlWord.
            while (m_position < size && !endsText(data[m_position]))
                ++m_position;
            token.kind = RtfToken::Kind::Text;
            token.text = QByteArrayView(data + start, m_position - start);
            return token;
        }
        }
    }
    return std::nullopt;
}

std::optional<RtfToken> RtfTokenizer::controlSequence()
{
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    // Entered with m_position on the backslash.
    ++m_position; // the backslash
    if (m_position >= size) {
        m_truncated = true;
        return std::nullopt;
    }
    RtfToken token;
    const char first = data[m_position];
    // Anything but a letter after the backslash is a one-character symbol, except \', which takes
    // the two hex digits after it.
    if (!isLetter(first)) {
        ++m_position;
        if (first != '\'') {
            token.kind = RtfToken::Kind::ControlSymbol;
            token.symbol = first;
            return token;
        }
        // Fewer than two bytes left for the digits: the sequence is dropped and reading ends.
        if (m_position + 2 > size) {
            m_truncated = true;
            m_position = size;
            return std::nullopt;
        }
        const int high = hexDigit(data[m_position]);
        const int low = hexDigit(data[m_position + 1]);
        m_position += 2;
        if (high < 0 || low < 0)
            return std::nullopt; // not a byte: nothing to hand on
        token.kind = RtfToken::Kind::HexByte;
        // For example, \'e9 gives 14 * 16 + 9 = 233.
        token.byte = high * 16 + low;
        return token;
    }

    const qsizetype nameStart = m_position;
    while (m_position < size && isLetter(data[m_position]))
        ++m_position;
    token.kind = RtfToken::Kind::ControlWord;
    // The name keeps at most 32 letters, but the position moves past all of them.
    token.name
        = std::string_view(data + nameStart, static_cast<size_t>(std::min<qsizetype>(m_position - nameStart, 32)));
    bool negative = false;
    qint64 value = 0;
    if (m_position < size && data[m_position] == '-') {
        negative = true;
        ++m_position;
    }
    while (m_position < size && data[m_position] >= '0' && data[m_position] <= '9') {
        token.hasParameter = true;
        // Digits past 10^12 are still consumed but no longer added, so value cannot overflow; the
        // clamp below then brings it into int, turning \fs99999999999 into INT_MAX.
        if (value < 1'000'000'000'000LL)
            value = value * 10 + (data[m_position] - '0');
        ++m_position;
    }
    if (m_position >= size) {
        // A word cut off by the end of the data may have lost digits: leave it out.
        m_truncated = true;
        return std::nullopt;
    }
    if (negative)
        value = -value;
    token.parameter
        = static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Only one space after the word is its delimiter; any further spaces stay in the text.
    if (data[m_position] == ' ')
        ++m_position;
    return token;
}

QByteArrayView RtfTokenizer::binary(qsizetype length)
{
    const qsizetype available = m_data.size() - m_position;
    // A length past the end of the data gives what is left and marks the data truncated.
    if (length > available) {
        length = available;
        m_truncated = true;
    }
    const QByteArrayView bytes(m_data.constData() + m_position, length);
    m_position += length;
    return bytes;
}
