#include "platform/Characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Characters {

namespace {

// Below U+0300 (no combining marks, no surrogates) every code unit but a CR
// before LF is a character of its own: the common case needs no finder.
bool isOneCharacterPerCodeUnit(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 0x0300 && c != QLatin1Char('\r'); });
}

} // namespace

QList<qsizetype> starts(const QString &text)
{
    QList<qsizetype> result;
    result.reserve(text.size());
    if (isOneCharacterPerCodeUnit(text)) {
        for (qsizetype index = 0; index < text.size(); ++index)
            result.append(index);
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        result.append(start);
        start = finder.position();
    }
    return result;
}

QStringList split(const QString &text)
{
    const QList<qsizetype> all = starts(text);
    QStringList result;
    result.reserve(all.size());
    for (qsizetype index = 0; index < all.size(); ++index) {
        const qsizetype end = index + 1 < all.size() ? all.at(index + 1) : text.size();
        result.append(text.mid(all.at(index), end - all.at(index)));
    }
    return result;
}

qsizetype count(const QString &text)
{
    if (text.size() <= 1 || isOneCharacterPerCodeUnit(text))
        return text.size();
    return starts(text).size();
}

QString left(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    const QList<qsizetype> all = starts(text);
    return count < all.size() ? text.left(all.at(count)) : text;
}

QString first(const QString &text)
{
    return left(text, 1);
}

std::optional<QString> last(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.mid(starts(text).constLast());
}

QString withoutLast(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(starts(text).constLast());
}

} // namespace Characters
