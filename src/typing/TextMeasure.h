#pragma once

#include <QString>

// User-perceived characters (grapheme clusters): what one Left Arrow or one
// backspace passes over in a text field.
namespace TextMeasure {
int characterCount(const QString &text);
} // namespace TextMeasure
