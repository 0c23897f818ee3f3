#pragma once

#include <QWidget>

// The about window: only a close button (or Escape), not resizable, moved by
// dragging anywhere on its background, sized by its content.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *content);
};
