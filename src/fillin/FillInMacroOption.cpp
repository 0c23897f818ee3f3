/*
 * Holds one option's title, display title and checked state, and each setter emits its signal only
 * on a real change. The display title is computed once at construction by counting graphemes.
 * setTitle does not recompute it.
 */
#include "fillin/FillInMacroOption.h"

#include <QTextBoundaryFinder>

namespace {
constexpr int kShortenedTitleLength = 40;
}

FillInMacroOption::FillInMacroOption(const QString &title, bool isChecked)
    : m_id(QUuid::createUuid())
    , m_title(title)
    , m_shortenedTitle(shortened(title))
    , m_isChecked(isChecked)
{
}

void FillInMacroOption::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void FillInMacroOption::setShortenedTitle(const QString &title)
{
    if (m_shortenedTitle == title)
        return;
    m_shortenedTitle = title;
    Q_EMIT shortenedTitleChanged();
}

void FillInMacroOption::setIsChecked(bool checked)
{
    if (m_isChecked == checked)
        return;
    m_isChecked = checked;
    Q_EMIT isCheckedChanged(checked);
}

QString FillInMacroOption::shortened(const QString &title)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == kShortenedTitleLength) {
            // The position after the 40th grapheme. Exactly 40 graphemes end the string, so the
            // title comes back whole. With 41 graphemes, the first 40 are kept and "…" is
            // appended.
            const qsizetype end = graphemes.position();
            if (end >= title.size())
                return title;
            return title.left(end) + QChar(0x2026);
        }
    }
    return title;
}

QString FillInMacroOption::debugDescription() const
{
    return QStringLiteral("<MacroOption: title = %1 isChecked = %2>")
        .arg(m_title, m_isChecked ? QStringLiteral("true") : QStringLiteral("false"));
}
