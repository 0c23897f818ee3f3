/*
 * Moves the window on a left-button drag over this widget: the platform's system move is tried
 * first, and only when it is refused does the widget follow the pointer itself until release.
 */
#include "fillin/WindowDragArea.h"

#include <QMouseEvent>
#include <QWindow>

WindowDragArea::WindowDragArea(QWidget *parent)
    : QWidget(parent)
{
}

void WindowDragArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget *target = window();
    // The window manager moves the window best; without one, follow the mouse ourselves.
    if (target->windowHandle() && target->windowHandle()->startSystemMove())
        return;
    // Kept for the manual move: a press made 100,50 from the frame's corner keeps that corner
    // 100,50 from the pointer.
    m_grabOffset = event->globalPosition().toPoint() - target->frameGeometry().topLeft();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grabOffset) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - *m_grabOffset);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_grabOffset) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_grabOffset.reset();
}
