#pragma once

#include <QString>
#include <QStringList>

// The character rules of the text corrections and the abbreviation monitor.
// A character is a user-perceived character (platform/Characters.h).
namespace TextCorrections {

// Upper-case: one code point with the Uppercase property, or a cased character
// that upper-casing leaves unchanged. Lower-case is the mirror rule. Digits
// and punctuation are neither.
bool isUppercase(const QString &character);
bool isLowercase(const QString &character);
// The character's first code point has the White_Space property.
bool isWhiteSpace(const QString &character);

// The characters that end a sentence: "." and "?" ("!" is not one).
bool endsSentence(const QString &character);

// The double-capital rule: the word's first two characters upper-case and
// its third lower-case ("TAble"); answers the word with its second character
// lower-cased, or an empty text when the rule does not apply.
QString reducedDoubleCapital(const QString &word);

} // namespace TextCorrections
