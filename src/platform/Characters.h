#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// User-perceived characters (grapheme clusters): what one Left Arrow or one
// backspace passes over in a text field. Every count of characters in the
// application (abbreviations, deletions, cursor moves, macro ranges) goes
// through here, so that all of them agree.
namespace Characters {

// Where each character of the text starts, in UTF-16 code units.
QList<qsizetype> starts(const QString &text);
// The text split into its characters.
QStringList split(const QString &text);
qsizetype count(const QString &text);
// The first `count` characters (the whole text when it is shorter).
QString left(const QString &text, qsizetype count);
// The first character, or an empty text.
QString first(const QString &text);
// The last character, or none for an empty text.
std::optional<QString> last(const QString &text);
// The text without its last character.
QString withoutLast(const QString &text);

} // namespace Characters
