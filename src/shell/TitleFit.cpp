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
    // The title bar shows the application's name after the window's own title.
    QString shown = window->windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && !shown.contains(application))
        shown += QStringLiteral(" \u2014 ") + application;
    const int needed = QFontMetrics(font).horizontalAdvance(shown) + kTitleBarButtons;
    window->setMinimumWidth(qMax(window->minimumWidth(), needed));
}
