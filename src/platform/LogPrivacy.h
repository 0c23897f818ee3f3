#pragma once

#include <QString>

namespace Log {

// The user's own words (a snippet's text, title or abbreviation) as a log
// line may hold them: whole in debug mode, otherwise only their number of
// characters.
QString privateText(const QString &text);

} // namespace Log
