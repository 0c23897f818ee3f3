#include "macros/TextHelpers.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextHelpers {

QStringList characters(const QString &text)
{
    QStringList result;
    // Below U+0300 (no combining marks, no surrogates) every code unit but a
    // CR before LF is a character of its own: the common case, without the
    // boundary finder.
    const bool simple = std::all_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return c.unicode() < 0x0300 && c != QLatin1Char('\r'); });
    if (simple) {
        result.reserve(text.size());
        for (QChar c : text)
            result.append(QString(c));
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

QString clampedSubstring(const QString &text, qsizetype from, qsizetype to)
{
    const QStringList all = characters(text);
    const qsizetype count = all.size();
    const qsizetype start = std::clamp<qsizetype>(from, 0, count);
    const qsizetype end = std::clamp<qsizetype>(to, 0, count);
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
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    });
}

} // namespace TextHelpers
