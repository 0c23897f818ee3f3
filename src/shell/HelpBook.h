#pragma once

#include <QString>

class QWidget;

// The application's help, shipped inside it: one window that shows the help
// text, scrolled to a topic.
namespace HelpBook {

// Opens the help window (one for the application) at `anchor`, a topic such
// as "JavaScript-Snippets"; an unknown topic shows the start of the help.
QWidget *openAt(const QString &anchor);
// The help window while it is open, else null.
QWidget *window();

} // namespace HelpBook
