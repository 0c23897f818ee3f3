/*
 * Shows a message to the user through the registered UserNotifications service. It falls back to
 * the tray icon's balloon when there is no service or posting fails, and to a log warning when no
 * visible icon has been set.
 */
#include "shell/tray/TrayMessage.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserNotifications.h"

#include <QPointer>
#include <QSystemTrayIcon>

namespace {

QPointer<QSystemTrayIcon> &trayIcon()
{
    static QPointer<QSystemTrayIcon> icon;
    return icon;
}

// The click of the message shown last; an earlier message's action is gone with it.
QMetaObject::Connection &clickConnection()
{
    static QMetaObject::Connection connection;
    return connection;
}

} // namespace

void showTrayMessage(const QString &title, const QString &body)
{
    auto *notifications = ServiceRegistry::get<UserNotifications>();
    if (!notifications) {
        showTrayIconMessage(title, body);
        return;
    }
    UserNotifications::Notification notification;
    notification.title = title;
    notification.body = body;
    // Title and body are captured by copy, so the fallback does not refer to this call's
    // arguments.
    notifications->post(notification, {}, [title, body](const QString &error) {
        Log::warning("trymsg2", QStringLiteral("Could not show \"%1\": %2").arg(title, error));
        showTrayIconMessage(title, body);
    });
}

void setTrayIconForMessages(QSystemTrayIcon *icon)
{
    // Passing null unsets the icon, after which messages go only to the log.
    trayIcon() = icon;
}

void showTrayIconMessage(const QString &title, const QString &body, const std::function<void()> &onClicked,
                         int lifetimeMs)
{
    QSystemTrayIcon *icon = trayIcon();
    if (!icon || !icon->isVisible()) {
        Log::warning("trymsg1", title + QStringLiteral(": ") + body);
        return;
    }
    // Dropping the previous click handler first means a message shown without onClicked also
    // clears the earlier one.
    QObject::disconnect(clickConnection());
    if (onClicked)
        clickConnection() = QObject::connect(icon, &QSystemTrayIcon::messageClicked, icon, onClicked);
    icon->showMessage(title, body, QSystemTrayIcon::Information, lifetimeMs);
}
