/*
 * Splits text into graphemes and lays measured words out in lines. sizeThatFits counts the lines
 * and the widest one for a proposed width, and placeSubviews gives each character its corner, one
 * entry per character of every word in order. Both follow the same wrapping rules over the same
 * LetterSizes, so a size they report matches the placement.
 */
#include "library/LetterByLetterLayout.h"

#include <QTextBoundaryFinder>

QList<QString> LetterByLetterLayout::characters(const QString &text)
{
    QList<QString> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes the grapheme that began at the previous one, so the pieces join back
    // into the whole text.
    while (finder.toNextBoundary() != -1) {
        result << text.mid(start, finder.position() - start);
        start = finder.position();
    }
    return result;
}

QList<QString> LetterByLetterLayout::charactersOfWord(const QString &word)
{
    return characters(word);
}

qreal LetterByLetterLayout::widthOf(const LetterSizes &cache, const QString &character)
{
    return cache.letterWidths.value(character, 0);
}

QSizeF LetterByLetterLayout::sizeThatFits(const LetterSizes &cache, std::optional<qreal> width)
{
    // With no words, nothing is measured and the size is zero.
    if (cache.words.isEmpty())
        return {0, 0};
    // Without a width everything stays on one line: the sum of the word widths, one letter tall.
    if (!width) {
        qreal sum = 0;
        for (const qreal wordWidth : cache.wordWidths)
            sum += wordWidth;
        return {sum, cache.letterHeight};
    }
    const qreal available = *width;
    int lines = 0;
    qreal widest = 0;
    qreal line = 0;
    const auto closeLine = [&] {
        ++lines;
        widest = qMax(widest, line);
    };
    for (qsizetype index = 0; index < cache.words.size(); ++index) {
        const QList<QString> letters = charactersOfWord(cache.words[index]);
        qreal wordWidth = cache.wordWidths[index];
        bool letterByLetter = false;
        // A word that overflows a non-empty line closes it and drops its leading blank; for
        // example, with 100 available, a line at 80 and a word of 30 whose blank is 5, the word
        // moves down as 25 wide.
        if (line > 0 && line + wordWidth > available) {
            closeLine();
            wordWidth -= widthOf(cache, letters.constFirst());
            if (wordWidth <= available) {
                line = wordWidth;
                continue;
            }
            line = 0;
            letterByLetter = true;
        } else if (wordWidth <= available) {
            line += wordWidth;
        } else {
            letterByLetter = true;
        }
        if (!letterByLetter)
            continue;
        // Once a line has closed, the word's first character (its dropped blank) is skipped; on
        // the first line every character counts.
        for (qsizetype k = lines > 0 ? 1 : 0; k < letters.size(); ++k) {
            const qreal letterWidth = widthOf(cache, letters[k]);
            if (line > 0 && line + letterWidth > available) {
                closeLine();
                line = 0;
            }
            line += letterWidth;
        }
    }
    // The last line counts only if something stands on it.
    if (line > 0)
        closeLine();
    return {widest, lines * cache.letterHeight};
}

QList<std::optional<QPointF>> LetterByLetterLayout::placeSubviews(const LetterSizes &cache, const QRectF &bounds)
{
    QList<std::optional<QPointF>> placed;
    // A line measured at exactly the proposed width must not wrap here.
    const qreal available = bounds.width() + 0.0001;
    qreal x = 0;
    qreal y = bounds.top();
    int k = 0;
    for (qsizetype index = 0; index < cache.words.size(); ++index) {
        const qreal wordWidth = cache.wordWidths[index];
        bool skipFirst = false;
        // The same wrap as in sizeThatFits; the word's first character then gets no position, so
        // the entries stay aligned with the characters.
        if (k >= 1 && x > 0 && x + wordWidth > available) {
            y += cache.letterHeight;
            x = 0;
            skipFirst = true;
        } else {
            // A later word that starts at the very left also loses its blank.
            skipFirst = x == 0 && k > 0;
        }
        const QList<QString> letters = charactersOfWord(cache.words[index]);
        for (qsizetype letter = 0; letter < letters.size(); ++letter, ++k) {
            if (letter == 0 && skipFirst) {
                placed << std::nullopt;
                continue;
            }
            const qreal letterWidth = widthOf(cache, letters[letter]);
            // A word wider than the line breaks between any two of its letters.
            if (x > 0 && x + letterWidth > available) {
                y += cache.letterHeight;
                x = 0;
            }
            placed << QPointF(bounds.left() + x, y);
            x += letterWidth;
        }
    }
    return placed;
}
