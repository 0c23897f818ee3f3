#pragma once

#include <QMenu>

// The "Options" menu of the snippet list's toolbar: the actions on the
// selected snippets, the selected folder's settings, the view options and
// the way to the settings window. Built afresh each time it opens, from the
// current selection.
class MoreSnippetOptionsMenu : public QMenu
{
    Q_OBJECT

public:
    explicit MoreSnippetOptionsMenu(QWidget *parent = nullptr);

    // Fills the menu as it is about to show.
    void rebuild();
};
