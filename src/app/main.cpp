#include "platform/Log.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

QIcon statusIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2f, 0x6f, 0xb5));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Z"));
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvan Scrivel"));
    QApplication::setOrganizationDomain(QStringLiteral("halvorn-software.com"));
    QApplication::setDesktopFileName(QStringLiteral("zorvan-scrivel"));
    // A tray application: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SettingsController &settings = SettingsController::shared();
    Log::setDebugMode(settings.debugModeEnabled());

    QMenu menu;
    QAction *quitAction = menu.addAction(QApplication::translate("StatusMenu", "Quit Zorvan Scrivel"));
    QObject::connect(quitAction, &QAction::triggered, &application, &QApplication::quit);

    QSystemTrayIcon trayIcon(statusIcon());
    trayIcon.setToolTip(QStringLiteral("Zorvan Scrivel"));
    trayIcon.setContextMenu(&menu);
    trayIcon.setVisible(settings.showInMenuBar());
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        Log::warning("T4rayNa", QStringLiteral("This desktop shows no system tray; the snippet menu opens through its shortcut."));

    return application.exec();
}
