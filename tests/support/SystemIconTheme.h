#pragma once

#include <QDir>
#include <QIcon>
#include <QStringList>

// The icon theme the application falls back to on a desktop without one of
// its own, for the tests that look at theme icons; the offscreen platform
// searches no system folder. Puts the previous theme back when it goes.
class SystemIconTheme
{
public:
    SystemIconTheme()
        : m_name(QIcon::themeName())
        , m_searchPaths(QIcon::themeSearchPaths())
    {
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    ~SystemIconTheme()
    {
        QIcon::setThemeName(m_name);
        QIcon::setThemeSearchPaths(m_searchPaths);
    }
    SystemIconTheme(const SystemIconTheme &) = delete;
    SystemIconTheme &operator=(const SystemIconTheme &) = delete;

    static bool installed() { return QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists(); }

private:
    QString m_name;
    QStringList m_searchPaths;
};
