#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// The background area of the fill-in view: pressing the mouse on any empty
// spot and dragging moves the window. Controls on top handle their own
// presses; presses they leave unhandled reach this area.
class WindowDragArea : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the press grabbed the window, while the window manager can't move it for us.
    std::optional<QPoint> m_grabOffset;
};
