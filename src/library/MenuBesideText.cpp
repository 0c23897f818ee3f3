#include "library/MenuBesideText.h"

#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

MenuBesideText::MenuBesideText(QMenu *menu, QWidget *text)
    : QObject(menu)
    , m_text(text)
{
    menu->installEventFilter(this);
}

bool MenuBesideText::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu)
        return false;
    if (event->type() == QEvent::Show) {
        // Before the window is mapped: the menu never shows over the text.
        place(menu);
        // Its submenus, made afresh each time it fills, are ready by now.
        for (QMenu *submenu : menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            submenu->installEventFilter(this);
    }
    return false;
}

void MenuBesideText::place(QMenu *menu) const
{
    const QWidget *text = m_text.data();
    const QScreen *screen = menu->screen();
    if (!text || !screen || !text->isVisible())
        return;
    const QRect textArea(text->mapToGlobal(QPoint(0, 0)), text->size());
    QRect frame = menu->geometry();
    if (!frame.intersects(textArea))
        return;
    const QRect available = screen->availableGeometry();
    // A submenu goes beside its menu as well, so that neither covers the other.
    int right = textArea.left();
    int left = textArea.right() + 1;
    const auto *parentMenu = qobject_cast<const QMenu *>(menu->parentWidget());
    if (parentMenu && parentMenu->isVisible()) {
        const QRect parentFrame = parentMenu->geometry();
        right = std::min(right, parentFrame.left());
        left = std::max(left, parentFrame.right() + 1);
    }
    if (right - frame.width() >= available.left())
        frame.moveRight(right - 1);
    else if (left + frame.width() - 1 <= available.right())
        frame.moveLeft(left);
    else if (textArea.left() - frame.width() >= available.left())
        frame.moveRight(textArea.left() - 1); // over its menu, still off the text
    else
        return;
    menu->move(frame.topLeft());
}
