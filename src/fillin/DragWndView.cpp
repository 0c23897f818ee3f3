/*
 * Lets a plain widget drag its whole top-level window with the left mouse button. A press first
 * asks the window system to run the move. Only when that fails does it store the grab offset,
 * which the later move and release events use to move the window by hand and then clear.
 */
#include "fillin/DragWndView.h"

#include <QMouseEvent>
#include <QWindow>

DragWndView::DragWndView(QWidget *parent)
    : QWidget(parent)
{
}

void DragWndView::mousePressEvent(QMouseEvent *event)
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
    m_grabOffset = event->globalPosition().toPoint() - target->frameGeometry().topLeft();
}

void DragWndView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grabOffset) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - *m_grabOffset);
}

void DragWndView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_grabOffset) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_grabOffset.reset();
}
