#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Lays a text out one character at a time: words stay together where they
// fit, a word wider than the line breaks between any two letters, and the
// blank that begins a word is dropped when the word starts a new line, so
// that every line starts flush. Long abbreviations thus wrap inside their
// column instead of widening it.
class LetterByLetterLayout
{
public:
    // One character (a grapheme) with the size it is drawn at.
    struct Letter {
        QString character;
        QSizeF size;
    };

    // The measures, each distinct character measured once, and the words
    // (every word after the first begins with the blank before it).
    struct LetterSizes {
        qreal letterHeight = 0;
        QHash<QString, qreal> letterWidths;
        QList<QString> words;
        QList<qreal> wordWidths;
    };

    // `measure` is asked once per distinct character.
    template <typename Measure> static LetterSizes makeCache(const QList<QString> &characters, Measure measure);

    // The size the letters take at most `width` wide (none: on one line).
    static QSizeF sizeThatFits(const LetterSizes &cache, std::optional<qreal> width);
    // The top-left corner of each character in `bounds`, in order; none for
    // a blank dropped at the start of a line.
    static QList<std::optional<QPointF>> placeSubviews(const LetterSizes &cache, const QRectF &bounds);

    // The graphemes of `text`.
    static QList<QString> characters(const QString &text);

private:
    static qreal widthOf(const LetterSizes &cache, const QString &character);
    static QList<QString> charactersOfWord(const QString &word);
};

template <typename Measure>
LetterByLetterLayout::LetterSizes LetterByLetterLayout::makeCache(const QList<QString> &characters, Measure measure)
{
    LetterSizes cache;
    QString word;
    qreal wordWidth = 0;
    for (const QString &character : characters) {
        qreal width = 0;
        if (const auto known = cache.letterWidths.constFind(character); known != cache.letterWidths.constEnd()) {
            width = *known;
        } else {
            const QSizeF size = measure(character);
            width = size.width();
            cache.letterWidths.insert(character, width);
            if (cache.letterHeight == 0)
                cache.letterHeight = size.height();
        }
        if (wordWidth > 0 && character == QLatin1String(" ")) {
            cache.words << word;
            cache.wordWidths << wordWidth;
            word = character;
            wordWidth = width;
        } else {
            word += character;
            wordWidth += width;
        }
    }
    if (wordWidth > 0) {
        cache.words << word;
        cache.wordWidths << wordWidth;
    }
    return cache;
}
