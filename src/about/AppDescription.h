#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// What the about window reads of the application's own description: its
// names, version, build, copyright and identifier. A localised entry wins
// over the plain one; entries that are missing or not text fall back to
// fixed placeholders.
class AppDescription
{
public:
    AppDescription(QVariantMap localized, QVariantMap plain);
    // The running application's description (its name, display name, version
    // and desktop-file name as the application object knows them).
    static AppDescription current();

    std::optional<QString> infoString(const QString &key) const;
    QString appName() const;
    QString displayName() const;
    QString shortVersion() const;
    QString buildVersion() const;
    // "Version 1.2", with the build in brackets where it says more than the version.
    QString versionLine() const;
    QString copyright() const;
    QString appIdentifier() const;

private:
    QVariantMap m_localized;
    QVariantMap m_plain;
};
