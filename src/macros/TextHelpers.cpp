/*
 * Character-level helpers for macro text: substring by user-perceived character and blank testing.
 */
#include "macros/TextHelpers.h"

#include "platform/Characters.h"

#include <algorithm>

namespace TextHelpers {

QString clampedSubstring(const QString &text, qsizetype from, qsizetype to)
{
    // Positions count elements of this split, not UTF-16 code units, so from and to never land
    // inside one character.
    const QStringList all = Characters::split(text);
    const qsizetype count = all.size();
    const qsizetype start = std::clamp<qsizetype>(from, 0, count);
    const qsizetype end = std::clamp<qsizetype>(to, 0, count);
    // After clamping, for example from 5 and to 2 in a 3-character text become 3 and 2, which
    // gives the empty text.
    if (end <= start)
        return {};
    QString result;
    for (qsizetype i = start; i < end; ++i)
        result += all[i];
    return result;
}

bool isBlank(const QString &text)
{
    // Blanks and tabs: the horizontal white space of Unicode, no line breaks.
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; });
}

} // namespace TextHelpers
