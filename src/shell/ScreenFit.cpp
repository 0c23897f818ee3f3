#include "shell/ScreenFit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The window manager's frame: a title bar of about 30 pixels and thin borders.
constexpr QSize kFrame(8, 38);

QScreen *screenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

void fitSizeWithinScreen(QWidget *window)
{
    if (const QScreen *screen = screenUnderPointer())
        window->resize(
            window->size().boundedTo(screen->availableGeometry().size() - kFrame).expandedTo(window->minimumSize()));
}

void fitWithinScreen(QWidget *window)
{
    const QScreen *screen = screenUnderPointer();
    if (!screen)
        return;
    fitSizeWithinScreen(window);
    const QRect available = screen->availableGeometry();
    const QSize size = window->size();
    window->move(available.center() - QPoint(size.width() / 2, (size.height() + kFrame.height()) / 2));
}
