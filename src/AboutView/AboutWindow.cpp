/*
 * A top-level window with only a title and a close button, showing one content widget edge to edge
 * on the about window's background colour, sized to fit that content exactly; a left-button press
 * anywhere in it drags the window.
 */
#include "AboutView/AboutWindow.h"

#include "AboutView/AboutStrings.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

AboutWindow::AboutWindow(QWidget *content)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // Closing this window does not end the application, even when it is the last one open.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette background = palette();
    background.setColor(QPalette::Window, AboutStrings::aboutWindowBackgroundColor());
    setPalette(background);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}
