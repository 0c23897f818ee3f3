/*
 * Puts the given content in a title-bar-only window whose size follows the content, with the about
 * background colour, background dragging and key closing.
 */
#include "about/AboutWindow.h"

#include "about/AboutStrings.h"
#include "shell/BackgroundWindowDrag.h"
#include "shell/ClosingKeys.h"

#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget *content)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // Closing this window must not quit the application when it is the last one shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette background = palette();
    background.setColor(QPalette::Window, AboutStrings::aboutWindowBackgroundColor());
    setPalette(background);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The window takes the content's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new BackgroundWindowDrag(this);
    closeWithKeys(this);
}
