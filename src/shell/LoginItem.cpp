/*
 * Keeps an XDG autostart desktop entry in the user's config folder so that the application starts
 * at login. autostartEntryPath builds the entry's location, isEnabled reads the entry back, and
 * setEnabled either removes it or writes it whole, with the Exec line quoted by quotedForExec. The
 * file itself is the only state the functions share. A missing file reads as disabled, and a
 * present file counts as enabled unless one of its lines hides the entry or switches it off.
 */
#include "shell/LoginItem.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace LoginItem {
namespace {

// Quotes a path for the Exec key of a desktop entry.
QString quotedForExec(const QString &path)
{
    // Backslashes are escaped first; if they came later, the backslashes added for quotes,
    // backticks and dollars would be doubled again. For example, /opt/a$b becomes "/opt/a\$b".
    QString escaped = path;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    escaped.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    escaped.replace(QLatin1Char('$'), QStringLiteral("\\$"));
    // The surrounding quotes keep a path that contains spaces together as one argument.
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString autostartEntryPath()
{
    // On Linux this location is usually ~/.config, so the entry ends up in ~/.config/autostart.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/zorvan-scrivel.desktop");
}

bool isEnabled()
{
    QFile entry(autostartEntryPath());
    // A missing or unreadable entry counts as disabled.
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&entry);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        // Lines are trimmed and compared without case, so "hidden=TRUE" also disables. Any other
        // content, even a file with no [Desktop Entry] group, reads as enabled.
        if (line.compare(QStringLiteral("Hidden=true"), Qt::CaseInsensitive) == 0
            || line.compare(QStringLiteral("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool setEnabled(bool enabled)
{
    const QString path = autostartEntryPath();
    if (!enabled) {
        // Disabling when there is no entry succeeds; only an existing file that cannot be removed
        // is an error.
        if (QFile::exists(path) && !QFile::remove(path)) {
            Log::error("lgnItm1", QStringLiteral("Couldn't remove the autostart entry ") + path);
            return false;
        }
        return true;
    }
    // The autostart folder may not exist yet; mkpath also creates any missing parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry in place.
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Log::error("lgnItm2", QStringLiteral("Couldn't write the autostart entry ") + path);
        return false;
    }
    QTextStream out(&entry);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Zorvan Scrivel\n"
        << "Comment=" << QCoreApplication::translate("LoginItem", "Expand your snippets as you type") << "\n"
        << "Exec=" << quotedForExec(QCoreApplication::applicationFilePath()) << "\n"
        << "Icon=zorvan-scrivel\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // Flushing moves the stream's buffered text into the QSaveFile before commit.
    out.flush();
    if (!entry.commit()) {
        Log::error("lgnItm3", QStringLiteral("Couldn't write the autostart entry ") + path);
        return false;
    }
    return true;
}

} // namespace LoginItem
