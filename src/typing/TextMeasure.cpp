/*
 * Counts grapheme clusters with Qt's boundary finder.
 */
#include "typing/TextMeasure.h"

#include <QTextBoundaryFinder>

namespace TextMeasure {

int characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each positive boundary closes one cluster, and the end returns -1. "e" plus a combining
    // accent, then "x", gives boundaries 2 and 3, so a count of 2.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace TextMeasure
