// A small window is wide enough for its whole title as the title bar shows it,
// the application's name after the window's own title.

#include "shell/TitleFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

int widenedWidth(const QString &title)
{
    QWidget window;
    window.setWindowTitle(title);
    widenForTitle(&window);
    return window.minimumWidth();
}

// The room beside the title is the same whether or not the title bar adds the
// application's name: the window grows by the name's width.
TEST(TitleFitTest, TheApplicationsNameInTheTitleBarWidensTheWindowByItsWidth)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    const QFontMetrics metrics(titleFont);
    for (const QString &title : {QStringLiteral("Import Snippets"), QStringLiteral("Add Link")}) {
        QApplication::setApplicationDisplayName(QString());
        const int alone = widenedWidth(title) - metrics.horizontalAdvance(title);
        QApplication::setApplicationDisplayName(QStringLiteral("Zorvan Scrivel"));
        const int withName
            = widenedWidth(title) - metrics.horizontalAdvance(title + QStringLiteral(" \u2014 Zorvan Scrivel"));
        EXPECT_EQ(withName, alone) << title.toStdString();
    }
    QApplication::setApplicationDisplayName(displayName);
}

} // namespace
