#include "shell/ScreenFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void fitWithinScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager's frame: a title bar of about 30 pixels and thin borders.
    const QSize frame(8, 38);
    const QSize size = window->size().boundedTo(available.size() - frame).expandedTo(window->minimumSize());
    window->resize(size);
    window->move(available.center() - QPoint(size.width() / 2, (size.height() + frame.height()) / 2));
}
