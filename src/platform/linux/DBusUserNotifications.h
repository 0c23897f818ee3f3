#pragma once

#include "platform/UserNotifications.h"

#include <QHash>
#include <QObject>

// Notifications through org.freedesktop.Notifications on the session bus.
class DBusUserNotifications : public QObject, public UserNotifications
{
    Q_OBJECT

public:
    explicit DBusUserNotifications(QObject *parent = nullptr);

    void post(const Notification &notification, std::function<void(const QString &actionIdentifier)> onResponse,
              std::function<void(const QString &error)> onFailure) override;
    void removeAllDelivered() override;

Q_SIGNALS:
    // The server showed a notification under `id`; its actions are answered from now on.
    void delivered(uint id);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    bool m_connected = false;
    QHash<uint, std::function<void(const QString &)>> m_responses;
};
