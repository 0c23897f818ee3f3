#include "shell/tray/MenuInputGrab.h"

#include <QEvent>
#include <QMenu>
#include <QWindow>

namespace {

// The server tells no one when another client's grab ends: the menu asks
// again this often while it is open without them.
constexpr int retryMs = 20;

} // namespace

MenuInputGrab::MenuInputGrab(QMenu *menu)
    : QObject(menu)
    , m_menu(menu)
{
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (take())
            m_retry.stop();
    });
    menu->installEventFilter(this);
}

bool MenuInputGrab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menu) {
        if (event->type() == QEvent::Show)
            m_retry.start();
        else if (event->type() == QEvent::Hide)
            m_retry.stop();
    }
    return QObject::eventFilter(watched, event);
}

bool MenuInputGrab::take()
{
    // Asked again while it holds them, the menu keeps them as they are.
    QWindow *window = m_menu->windowHandle();
    return window && m_menu->isVisible() && window->setKeyboardGrabEnabled(true) && window->setMouseGrabEnabled(true);
}
