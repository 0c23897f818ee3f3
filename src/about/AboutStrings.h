#pragma once

#include <QColor>
#include <QString>

// The about window's own texts, looked up by their English key; a key
// without an entry shows itself. Its colour and the developer's portrait are
// compiled into the program, so nothing can be missing at run time.
namespace AboutStrings {

QString text(const char *key);
QString developerName();
// "aboutWindowBackgroundColor", for the palette's light or dark appearance.
QColor aboutWindowBackgroundColor();

} // namespace AboutStrings
