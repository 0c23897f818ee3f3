/*
 * Posts notifications to the freedesktop notification server on the session bus and routes the
 * server's action signals back to the caller. `post` connects the ActionInvoked and
 * NotificationClosed signals once and sends Notify asynchronously. On the reply, it files the
 * response callback under the id the server gave. `onActionInvoked` looks that callback up by id,
 * while `onNotificationClosed` and `removeAllDelivered` drop entries from the same table.
 */
#include "platform/linux/DBusUserNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

bool hasSessionBus()
{
    // Without an address Qt would try to autolaunch a bus and stall.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && QDBusConnection::sessionBus().isConnected();
}

} // namespace

DBusUserNotifications::DBusUserNotifications(QObject *parent)
    : QObject(parent)
{
}

void DBusUserNotifications::post(const Notification &notification,
                                 std::function<void(const QString &actionIdentifier)> onResponse,
                                 std::function<void(const QString &error)> onFailure)
{
    // Without a bus, the failure goes only to the callback: nothing is sent and nothing is stored.
    if (!hasSessionBus()) {
        if (onFailure)
            onFailure(QStringLiteral("No D-Bus session bus: notifications can't be shown."));
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Connecting only once keeps each signal from reaching the slots twice.
    if (!m_connected) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
        m_connected = true;
    }
    // Actions go as identifier and title pairs. The default action comes first with an empty
    // title, so activating the notification itself reports that identifier.
    QStringList actions{QString::fromLatin1(defaultActionIdentifier), QString()};
    for (const Action &action : notification.actions)
        actions << action.identifier << action.title;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("zorvan-scrivel"));
    hints.insert(QStringLiteral("category"), notification.categoryIdentifier);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Notify's arguments, in order: the application name, replaces id 0 for a new notification,
    // the icon, summary, body, actions, hints, and a timeout of -1 for the server's default.
    call << QStringLiteral("Zorvan Scrivel") << 0U << QStringLiteral("zorvan-scrivel") << notification.title
         << notification.body << actions << hints << -1;
    // The watcher is parented to this object and deleted later from its own finished handler.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onResponse = std::move(onResponse),
             onFailure = std::move(onFailure)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    if (onFailure)
                        onFailure(reply.error().message());
                    return;
                }
                // An empty response callback is stored as well; `onActionInvoked` checks for it
                // before calling.
                m_responses.insert(reply.value(), onResponse);
                Q_EMIT delivered(reply.value());
            });
}

void DBusUserNotifications::removeAllDelivered()
{
    if (!hasSessionBus())
        return;
    // Each stored id gets its own CloseNotification call, and the replies are not awaited.
    const QList<uint> ids = m_responses.keys();
    for (const uint id : ids) {
        QDBusMessage call
            = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        call << id;
        QDBusConnection::sessionBus().asyncCall(call);
    }
    // Cleared at once, so actions that arrive later for these ids are ignored.
    m_responses.clear();
}

void DBusUserNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    const auto found = m_responses.constFind(id);
    // Ids not posted by this object, or already removed, are ignored.
    if (found == m_responses.constEnd())
        return;
    if (*found)
        (*found)(actionKey);
}

// The removal is queued to the event loop, so a signal already waiting behind this one still finds
// the callback; the close reason is not used.
void DBusUserNotifications::onNotificationClosed(uint id, uint)
{
    // Kept briefly: some servers report the close before the action.
    QMetaObject::invokeMethod(
        this, [this, id] { m_responses.remove(id); }, Qt::QueuedConnection);
}
