#pragma once

#include <QWidget>

// The translucent background of the fill-in panel: the window colour, partly
// see-through where the window and the desktop allow it. While the editor
// shows the fill-in view as its preview it stays hidden. The setting is read
// once, when the view is made.
class TranslucentBackground : public QWidget
{
    Q_OBJECT

public:
    explicit TranslucentBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
