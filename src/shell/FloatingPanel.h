#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

// The floating panel of the fill-in window: above other windows, without a
// title bar or window buttons, moved by dragging its background, and able to
// take the keyboard focus so the user can type values into it.
class FloatingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FloatingPanel(QWidget *parent = nullptr);

    // Replaces the panel's content; the panel takes its size from it.
    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content; }

    // Shows the panel over the other windows and gives it the keyboard, also
    // when the user has clicked into another application's window since our
    // windows last had it (the window manager then keeps the focus where it
    // is for an ordinary request).
    void showWithKeyboard();

    // Where a window of `size` whose top-left corner is asked at `topLeft`
    // goes to lie wholly inside `area` (its top-left corner inside when it is larger).
    static QPoint topLeftInside(const QRect &area, const QSize &size, const QPoint &topLeft);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepOnScreen();
    void askForTheKeyboard();

    QWidget *m_content = nullptr;
    // The keyboard is asked for once the window manager has mapped the panel.
    bool m_keyboardWanted = false;
};
