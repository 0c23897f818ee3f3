#pragma once

#include <QString>

// User-perceived characters (grapheme clusters) of a text.
qint64 characterCount(const QString &text);
// The first `count` user-perceived characters of a text (the whole text when shorter).
QString leftCharacters(const QString &text, qint64 count);
// The first user-perceived character of a text, or an empty string.
QString firstCharacter(const QString &text);
// A new upper-case UUID string.
QString newUuidString();
