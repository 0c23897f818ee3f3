#pragma once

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

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_content = nullptr;
};
