#pragma once

#include <QByteArray>
#include <QList>

// Property lists nested far deeper than any reader should go, written byte by
// byte: a value tree that deep could not even be destroyed on the stack.
namespace HostilePropertyLists {

inline QByteArray bigEndian(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A binary list of `levels` arrays, each holding the next, the last a string.
inline QByteArray binaryChain(int levels)
{
    const int referenceWidth = levels < 0xFF ? 1 : levels < 0xFFFF ? 2 : 4;
    QByteArray file = "bplist00";
    QList<quint64> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets << quint64(file.size());
        file += char(0xA1) + bigEndian(quint64(i + 1), referenceWidth);
    }
    offsets << quint64(file.size());
    file += "\x53"
            "end";
    const quint64 table = quint64(file.size());
    const int offsetWidth = table < 0xFFFF ? 2 : 4;
    for (quint64 offset : std::as_const(offsets))
        file += bigEndian(offset, offsetWidth);
    file += QByteArray(6, '\0') + char(offsetWidth) + char(referenceWidth);
    return file + bigEndian(quint64(offsets.size()), 8) + bigEndian(0, 8) + bigEndian(table, 8);
}

// An XML list of `levels` nested arrays.
inline QByteArray xmlChain(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels)
        + QByteArray("</array>").repeated(levels) + "</plist>";
}

} // namespace HostilePropertyLists
