#pragma once

#include <QList>
#include <QUrl>

class QWidget;

// The "Import…" command: a file chooser with the box "Import as plain text"
// and the list of supported formats; the chosen files go to the store's
// import dispatch. A backup folder of the other expander is chosen by
// opening it.
namespace ImportCommand {

void run(QWidget *parent = nullptr);

// The chooser itself: the chosen files and the box's state; none when cancelled.
struct Choice {
    QList<QUrl> files;
    bool importAsPlainText = false;
};
bool choose(QWidget *parent, Choice &choice);

} // namespace ImportCommand
