/*
 * Answers the about window's questions about the application from two string maps: the localised
 * map is read first, then the plain one, and each getter falls back to its own placeholder.
 * current() fills only the plain map, from the Qt application object and build-time values, under
 * bundle-style key names. With the localised map empty, every lookup goes to the plain entries.
 */
#include "about/AppDescription.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// An entry that is present but not a QString, such as a number, counts as missing.
std::optional<QString> stringEntry(const QVariantMap &map, const QString &key)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

} // namespace

AppDescription::AppDescription(QVariantMap localized, QVariantMap plain)
    : m_localized(std::move(localized))
    , m_plain(std::move(plain))
{
}

AppDescription AppDescription::current()
{
    QVariantMap plain;
    plain.insert(QStringLiteral("CFBundleName"), QCoreApplication::applicationName());
    plain.insert(QStringLiteral("CFBundleDisplayName"), QGuiApplication::applicationDisplayName());
    plain.insert(QStringLiteral("CFBundleShortVersionString"), QCoreApplication::applicationVersion());
    plain.insert(QStringLiteral("CFBundleVersion"), QStringLiteral(ZS_BUILD_VERSION));
    plain.insert(QStringLiteral("NSHumanReadableCopyright"), QStringLiteral("© 2026 The Zorvan Scrivel developers"));
    plain.insert(QStringLiteral("CFBundleIdentifier"), QGuiApplication::desktopFileName());
    return AppDescription({}, plain);
}

std::optional<QString> AppDescription::infoString(const QString &key) const
{
    // A localised entry wins even when it is empty text.
    if (const auto localized = stringEntry(m_localized, key))
        return localized;
    return stringEntry(m_plain, key);
}

QString AppDescription::appName() const
{
    return infoString(QStringLiteral("CFBundleName")).value_or(QStringLiteral("App Name"));
}

QString AppDescription::displayName() const
{
    if (const auto name = infoString(QStringLiteral("CFBundleDisplayName")))
        return *name;
    return appName();
}

QString AppDescription::shortVersion() const
{
    return infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("1.0"));
}

QString AppDescription::buildVersion() const
{
    return infoString(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("0"));
}

QString AppDescription::versionLine() const
{
    const QString version = shortVersion();
    const QString build = buildVersion();
    // Version "1.2" with build "345" gives "Version 1.2 (345)". A build equal to the version, or
    // an empty one, drops the brackets. A missing build becomes "0", so it still shows, as in
    // "Version 1.0 (0)".
    if (build.isEmpty() || build == version)
        return QCoreApplication::translate("AboutView", "Version %1").arg(version);
    return QCoreApplication::translate("AboutView", "Version %1 (%2)").arg(version, build);
}

QString AppDescription::copyright() const
{
    return infoString(QStringLiteral("NSHumanReadableCopyright")).value_or(QStringLiteral("© 20xx Developer Name"));
}

QString AppDescription::appIdentifier() const
{
    // Reads only the plain map, so a localised identifier is not consulted.
    return stringEntry(m_plain, QStringLiteral("CFBundleIdentifier")).value_or(QStringLiteral("com.example.app"));
}
