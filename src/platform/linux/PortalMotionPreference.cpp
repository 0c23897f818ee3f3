#include "platform/linux/PortalMotionPreference.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace {

// The portal answers at once or not at all; a missing one must not hold the window up.
constexpr int kPortalTimeoutMs = 500;

std::optional<QVariant> readSetting(const QString &nameSpace, const QString &key)
{
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << nameSpace << key;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(read, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes as a variant, older portals wrap it once more.
    QVariant value = reply.arguments().constFirst();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

bool PortalMotionPreference::reducesMotion()
{
    if (m_reduces)
        return *m_reduces;
    m_reduces = false;
    if (const std::optional<QVariant> animations
        = readSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")))
        m_reduces = !animations->toBool();
    else if (const std::optional<QVariant> factor
             = readSetting(QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor")))
        m_reduces = factor->toDouble() == 0.0;
    return *m_reduces;
}
