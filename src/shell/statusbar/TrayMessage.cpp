#include "shell/statusbar/TrayMessage.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserNotifications.h"

// Posts a titled desktop notification, and falls back to a log warning when no notification
// service is registered.
void showTrayMessage(const QString &title, const QString &body)
{
    auto *notifications = ServiceRegistry::get<UserNotifications>();
    if (!notifications) {
        Log::warning("trymsg1", title + QStringLiteral(": ") + body);
        return;
    }
    UserNotifications::Notification notification;
    notification.title = title;
    notification.body = body;
    // A failed post is only logged, under the message's title.
    notifications->post(notification, {}, [title](const QString &error) {
        Log::warning("trymsg2", QStringLiteral("Could not show \"%1\": %2").arg(title, error));
    });
}
