#include "shell/TitleFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {

// The title bar's buttons and margins beside the title.
constexpr int kTitleBarButtons = 150;

} // namespace

void widenForTitle(QWidget *window)
{
    // Window managers draw titles bold and a little larger than the text of windows.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    const int needed = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
    window->setMinimumWidth(qMax(window->minimumWidth(), needed));
}
