/*
 * Moves a window by filtering its mouse events. A left press records where it happened, but
 * nothing moves yet. A move with the button held past the drag distance hands the move to the
 * window manager, or moves the window here by a kept grab offset. A release, or any move without
 * the left button, clears both states.
 */
#include "shell/BackgroundWindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

BackgroundWindowDrag::BackgroundWindowDrag(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool BackgroundWindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            m_pressedAt = press->globalPosition().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        const QPoint pointer = move->globalPosition().toPoint();
        if (!(move->buttons() & Qt::LeftButton)) {
            m_pressedAt.reset();
            m_grabOffset.reset();
            return false;
        }
        if (m_grabOffset) {
            m_window->move(pointer - *m_grabOffset);
            return true;
        }
        // Below the drag distance this is still a click: with a distance of 10, a press at
        // (100,100) and a move to (104,105) give a length of 9.
        if (!m_pressedAt || (pointer - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        const QPoint pressedAt = *m_pressedAt;
        m_pressedAt.reset();
        if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
            return true;
        // If the window manager declines, the offset keeps the grabbed point under the pointer. A
        // press at (300,200) on a window at (250,180) gives (50,20).
        m_grabOffset = pressedAt - m_window->pos();
        m_window->move(pointer - *m_grabOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressedAt.reset();
        m_grabOffset.reset();
        return false;
    default:
        return false;
    }
}
