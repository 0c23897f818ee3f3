#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The application's help, shipped inside it: one window that shows the help
// text, scrolled to a topic. Links to a topic are "zorvan-scrivel-help:Topic"
// addresses, so that a link in any window, or a subsystem that can only hand
// an address to the desktop, opens this window instead of a web browser.
namespace HelpBook {

// Opens the help window (one for the application) at `anchor`, a topic such
// as "JavaScript-Snippets"; an unknown topic shows the start of the help.
QWidget *openAt(const QString &anchor);
// The help window while it is open, else null.
QWidget *window();

// The address of a topic, for links.
QUrl linkTo(const QString &anchor);
// Makes the desktop's URL opening hand topic addresses to openAt.
void handleHelpLinks();

} // namespace HelpBook
