#pragma once

#include <QHashFunctions>
#include <QString>

// A range of a text in UTF-16 code units, as QString indexes count them.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    // Whether the range lies inside a text of `textLength` code units.
    bool fitsIn(qsizetype textLength) const { return location >= 0 && length >= 0 && end() <= textLength; }
    // "{location, length}", as the log lines write a range.
    QString description() const { return QStringLiteral("{%1, %2}").arg(location).arg(length); }

    friend bool operator==(const TextRange &, const TextRange &) = default;
};

inline size_t qHash(const TextRange &range, size_t seed = 0) noexcept
{
    return qHashMulti(seed, range.location, range.length);
}
