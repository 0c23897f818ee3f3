#include "mainmenu/LocalDataDeletion.h"

#include "platform/Log.h"
#include "store/PersistenceController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

namespace LocalDataDeletion {

namespace {

// Selects the folder in the file manager; opens the folder around it where
// no file manager answers that request.
void revealInFileManager(const QString &path)
{
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    showItems << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(showItems, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

Environment Environment::system(std::function<void()> quitWithoutSaving)
{
    Environment environment;
    // Shift, not Alt: on this desktop Alt closes an open menu and, held
    // over a window, lets the window manager move it, so an item can never
    // be chosen with it held.
    environment.confirmingModifierHeld
        = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    environment.desktopFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); };
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    environment.beep = [] { QApplication::beep(); };
    environment.reveal = revealInFileManager;
    environment.quitWithoutSaving = std::move(quitWithoutSaving);
    return environment;
}

QString backupFolderName(const QDateTime &now)
{
    return QStringLiteral("Zorvan Scrivel Local Data Backup - ")
        + now.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

Outcome run(const Environment &environment)
{
    if (!environment.confirmingModifierHeld()) {
        environment.beep();
        Log::line(QStringLiteral("Trying to delete local databse without holding the option key"));
        return Outcome::notConfirmed;
    }
    PersistenceController &store = PersistenceController::shared();
    const QString storePath = store.storePath();
    const QString desktop = environment.desktopFolder();
    if (storePath.isEmpty() || desktop.isEmpty())
        return Outcome::nothingToMove;
    const QString source = QFileInfo(storePath).absolutePath();
    const QString destination = QDir(desktop).filePath(backupFolderName(environment.now()));

    // Everything the store holds goes into its file, and the file is let go,
    // before the folder moves.
    if (!store.closeStore())
        return Outcome::storeNotSaved;
    // A rename never replaces: a folder of that name already there is left alone.
    if (QFileInfo::exists(destination) || !QDir().mkpath(desktop) || !QDir().rename(source, destination)) {
        Log::error("rrvwvj", QUrl::fromLocalFile(destination).toString());
        store.reopenStore();
        return Outcome::moveFailed;
    }
    environment.reveal(destination);
    environment.quitWithoutSaving();
    return Outcome::moved;
}

} // namespace LocalDataDeletion
