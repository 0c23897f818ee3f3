#include "shell/tray/MenuBesideIcon.h"

#include <algorithm>

namespace {

// Above an icon in the lower half of the screen, below one in the upper half,
// from the icon's left edge as far as the screen lets it.
QRect aboveOrBelow(const QSize &menu, const QRect &icon, const QRect &screen)
{
    const bool above = icon.center().y() > screen.center().y();
    const int room = above ? icon.top() - screen.top() : screen.bottom() - icon.bottom();
    QRect placed(QPoint(), QSize(std::min(menu.width(), screen.width()), std::clamp(menu.height(), 1, std::max(room, 1))));
    placed.moveLeft(std::max(screen.left(), std::min(icon.left(), screen.right() + 1 - placed.width())));
    if (above)
        placed.moveBottom(icon.top() - 1);
    else
        placed.moveTop(icon.bottom() + 1);
    return placed;
}

QRect transposed(const QRect &rect)
{
    return QRect(rect.y(), rect.x(), rect.height(), rect.width());
}

} // namespace

QRect menuBesideIcon(const QSize &menu, const QRect &icon, const QRect &screen)
{
    const int toTopOrBottom = std::min(icon.top() - screen.top(), screen.bottom() - icon.bottom());
    const int toLeftOrRight = std::min(icon.left() - screen.left(), screen.right() - icon.right());
    // An icon as near one edge as the other is in the corner of a panel along
    // the top or bottom, the common case.
    if (toTopOrBottom <= toLeftOrRight)
        return aboveOrBelow(menu, icon, screen);
    // Along the left or right edge: the same, with the screen's axes swapped.
    return transposed(aboveOrBelow(menu.transposed(), transposed(icon), transposed(screen)));
}
