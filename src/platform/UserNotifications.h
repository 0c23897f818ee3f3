#pragma once

#include <QList>
#include <QString>

#include <functional>

// Desktop notifications with actions.
class UserNotifications
{
public:
    struct Action {
        QString identifier;
        QString title;
    };
    struct Notification {
        QString title;
        QString body;
        QString categoryIdentifier;
        QList<Action> actions;
    };
    // The action identifier of a click on the notification itself.
    static constexpr auto defaultActionIdentifier = "default";

    virtual ~UserNotifications() = default;

    // Shows the notification. `onResponse` gets the identifier of the chosen
    // action (defaultActionIdentifier for a click); `onFailure` the reason
    // when it couldn't be shown. Both are called on the GUI thread.
    virtual void post(const Notification &notification, std::function<void(const QString &actionIdentifier)> onResponse,
                      std::function<void(const QString &error)> onFailure)
        = 0;

    // Withdraws every notification this application has shown.
    virtual void removeAllDelivered() = 0;
};
