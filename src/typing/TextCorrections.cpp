/*
 * Classifies single user-perceived characters by case and by white space, and applies the
 * double-capital correction. For a character that is one code point (one UTF-16 unit or a valid
 * surrogate pair), the case tests use QChar's properties. For longer clusters, they compare the
 * whole text with its upper- and lower-cased forms.
 */
#include "typing/TextCorrections.h"

#include "platform/Characters.h"

namespace TextCorrections {

namespace {

// "A" is one unit, and a high/low pair is combined into one code point. "e" plus a combining
// accent is two units but not a pair, so it answers false.
bool isSingleCodePoint(const QString &text, char32_t *codePoint)
{
    if (text.size() == 1 && !text.at(0).isSurrogate()) {
        *codePoint = text.at(0).unicode();
        return true;
    }
    if (text.size() == 2 && QChar::isHighSurrogate(text.at(0).unicode())
        && QChar::isLowSurrogate(text.at(1).unicode())) {
        *codePoint = QChar::surrogateToUcs4(text.at(0), text.at(1));
        return true;
    }
    return false;
}

// Only the three cased-letter categories count, so digits and symbols are never cased.
bool isCasedCodePoint(char32_t codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase
        || category == QChar::Letter_Titlecase;
}

} // namespace

bool isUppercase(const QString &character)
{
    if (character.isEmpty())
        return false;
    char32_t codePoint = 0;
    if (isSingleCodePoint(character, &codePoint)) {
        if (QChar::isUpper(codePoint))
            return true;
        // Catches cased letters that QChar::isUpper misses. "1" fails here: it is not a cased
        // letter, and lower-casing leaves it unchanged.
        return isCasedCodePoint(codePoint) && QChar::toUpper(codePoint) == codePoint
            && QChar::toLower(codePoint) != codePoint;
    }
    // For a multi-code-point cluster such as a decomposed "É", upper-casing leaves it unchanged
    // and lower-casing changes it, so it counts as upper-case.
    return character.toUpper() == character && character.toLower() != character;
}

bool isLowercase(const QString &character)
{
    if (character.isEmpty())
        return false;
    char32_t codePoint = 0;
    if (isSingleCodePoint(character, &codePoint)) {
        if (QChar::isLower(codePoint))
            return true;
        return isCasedCodePoint(codePoint) && QChar::toLower(codePoint) == codePoint
            && QChar::toUpper(codePoint) != codePoint;
    }
    return character.toLower() == character && character.toUpper() != character;
}

bool isWhiteSpace(const QString &character)
{
    if (character.isEmpty())
        return false;
    // Only the first code point is tested. A lone high surrogate at the end is taken as its own
    // unit.
    const char32_t first = character.at(0).isHighSurrogate() && character.size() > 1
        ? QChar::surrogateToUcs4(character.at(0), character.at(1))
        : character.at(0).unicode();
    // White_Space: the spaces, the line and paragraph separators and the controls 9-13 and 0x85.
    if (first == 0x85 || (first >= 0x09 && first <= 0x0D))
        return true;
    return QChar::isSpace(first);
}

bool endsSentence(const QString &character)
{
    // Exact match of a single character, so "..." or "?!" does not end a sentence.
    return character == QLatin1String(".") || character == QLatin1String("?");
}

// Works on user-perceived characters. "TAble" splits into T, A, b, l, e and comes back as "Table".
// "TA" is too short and "TAB" lacks a lower-case third character; both give an empty text.
QString reducedDoubleCapital(const QString &word)
{
    const QStringList all = Characters::split(word);
    if (all.size() < 3)
        return {};
    if (!isUppercase(all.at(0)) || !isUppercase(all.at(1)) || !isLowercase(all.at(2)))
        return {};
    QStringList reduced = all;
    // Only the second character changes; the rest of the word is kept as typed.
    reduced[1] = reduced.at(1).toLower();
    return reduced.join(QString());
}

} // namespace TextCorrections
