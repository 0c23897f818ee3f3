#pragma once

#include <QString>
#include <QStringList>

// Text helpers shared across the application.
namespace TextHelpers {

// The characters from `from` up to, not including, `to`, counted in
// user-perceived characters (platform/Characters.h); both positions are clamped into the text and an
// end before the start gives the empty text.
QString clampedSubstring(const QString &text, qsizetype from, qsizetype to);
// True for the empty text and for text of blanks and tabs only (a line break is not blank).
bool isBlank(const QString &text);

} // namespace TextHelpers
