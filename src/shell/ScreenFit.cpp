#include "shell/ScreenFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The window manager's frame: a title bar of about 30 pixels and thin borders.
constexpr QSize kFrame(8, 38);

QScreen *screenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// No larger than the free part of `screen` with the window's frame, and
// never smaller than the window's own minimum.
void fitSizeWithin(QWidget *window, const QScreen &screen)
{
    window->resize(
        window->size().boundedTo(screen.availableGeometry().size() - kFrame).expandedTo(window->minimumSize()));
}

} // namespace

void fitSizeWithinScreen(QWidget *window)
{
    if (const QScreen *screen = screenUnderPointer())
        fitSizeWithin(window, *screen);
}

void fitWithinScreen(QWidget *window)
{
    const QScreen *screen = screenUnderPointer();
    if (!screen)
        return;
    fitSizeWithin(window, *screen);
    const QRect available = screen->availableGeometry();
    const QSize size = window->size();
    window->move(available.center() - QPoint(size.width() / 2, (size.height() + kFrame.height()) / 2));
}

void keepWithinScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = screenUnderPointer();
    if (!screen)
        return;
    fitSizeWithin(window, *screen);
    const QRect available = screen->availableGeometry();
    const QSize framed = window->size() + kFrame;
    // A window larger than the screen even so (its minimum) shows its top left corner.
    const int x = std::max(available.left(), std::min(window->x(), available.right() + 1 - framed.width()));
    const int y = std::max(available.top(), std::min(window->y(), available.bottom() + 1 - framed.height()));
    // A window already in place is left as it was restored, where its frame is.
    if (x != window->x() || y != window->y())
        window->move(x, y);
}
