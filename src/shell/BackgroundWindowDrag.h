#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

// Moves a window by dragging its background (and any child that leaves the
// mouse to it). The window manager's move starts only once the pointer has
// moved with the button held: started on the press itself, a plain click let
// the window manager take the pointer after the button was already up, and
// the window followed the mouse until the next click.
class BackgroundWindowDrag : public QObject
{
    Q_OBJECT

public:
    // Watches `window`'s mouse events; owned by the window.
    explicit BackgroundWindowDrag(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    // Where the left button went down, until the drag starts or the button is up.
    std::optional<QPoint> m_pressedAt;
    // Where the pointer holds the window, while we move it ourselves (no window manager).
    std::optional<QPoint> m_grabOffset;
};
