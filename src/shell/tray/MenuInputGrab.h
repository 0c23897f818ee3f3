#pragma once

#include <QObject>
#include <QTimer>

class QMenu;

// Keeps the keyboard and the pointer with a pop-up menu while it is open.
// Qt takes both as the menu appears and gives up where another client holds
// them at that moment (a global shortcut's own key grab lasts until its key
// is let go): the menu would show while what is typed went to the window
// behind it. Such a menu takes them as soon as they are free.
class MenuInputGrab final : public QObject
{
public:
    explicit MenuInputGrab(QMenu *menu);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Answers whether the open menu holds both.
    bool take();

    QMenu *m_menu;
    QTimer m_retry;
};
