/*
 * Records notifications for tests and keeps only the response callback of the latest successful
 * post, which `respond` answers.
 */
#pragma once

#include "platform/UserNotifications.h"

// Records posted notifications; a test answers them with `respond`.
class FakeUserNotifications : public UserNotifications
{
public:
    void post(const Notification &notification, std::function<void(const QString &)> onResponse,
              std::function<void(const QString &)> onFailure) override
    {
        // A set failure is reported at once, records nothing and leaves the earlier response
        // callback in place.
        if (!failure.isEmpty()) {
            onFailure(failure);
            return;
        }
        posted.append(notification);
        // Replaces the previous callback, so earlier posts can no longer be answered.
        m_lastResponse = std::move(onResponse);
    }
    void removeAllDelivered() override { ++removals; }

    void respond(const QString &actionIdentifier)
    {
        // Does nothing before the first successful post.
        if (m_lastResponse)
            m_lastResponse(actionIdentifier);
    }

    QList<Notification> posted;
    int removals = 0;
    QString failure; // when set, posting fails with it

private:
    std::function<void(const QString &)> m_lastResponse;
};
