#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <string_view>

// One token of RTF data.
struct RtfToken {
    enum class Kind {
        GroupStart, // {
        GroupEnd, // }
        ControlWord, // \name or \nameN, a space after it taken with it
        ControlSymbol, // \ and one character that is not a letter: \~ \- \* \{ ...
        HexByte, // \'hh
        Tab, // a tab character in the text
        Text, // a run of text bytes, line breaks left out
    };

    Kind kind = Kind::Text;
    // ControlWord: its letters, at most 32 of them.
    std::string_view name;
    bool hasParameter = false;
    // ControlWord: the parameter, clamped to the range of int.
    int parameter = 0;
    // ControlSymbol: the character after the backslash.
    char symbol = 0;
    // HexByte: the byte's value.
    int byte = 0;
    // Text: the bytes, in the document's code page.
    QByteArrayView text;
};

// Splits RTF data into tokens, from the document's "{\rtf" on. Damaged data
// never stops it: what a cut-off end leaves incomplete is dropped, and
// `truncated` says so.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(const QByteArray &data);

    // The next token; none at the end of the data.
    std::optional<RtfToken> next();
    // The `length` raw bytes that follow a \binN word; fewer where the data ends first.
    QByteArrayView binary(qsizetype length);
    bool truncated() const { return m_truncated; }

    // Where the document's "{\rtf" starts, after white space or a byte-order
    // mark; -1 when it doesn't.
    static qsizetype startOfDocument(const QByteArray &data);
    // The value of a hexadecimal digit; -1 for any other character.
    static int hexDigit(char c);

private:
    std::optional<RtfToken> controlSequence();

    const QByteArray &m_data;
    qsizetype m_position = 0;
    bool m_truncated = false;
};
