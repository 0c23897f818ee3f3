#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// "Delete local data": moves the folder that holds the snippet store to the
// Desktop as a backup and quits. The store is saved and closed first, so the
// backup is whole and nothing writes a new store behind the move; a move
// that fails opens the store again and the application runs on.
namespace LocalDataDeletion {

// What the action reads and does outside the store; tests set their own.
struct Environment {
    std::function<bool()> confirmingModifierHeld; // Alt, read as the item is chosen
    std::function<QString()> desktopFolder;
    std::function<QDateTime()> now;
    std::function<void()> beep;
    std::function<void(const QString &path)> reveal;
    std::function<void()> quitWithoutSaving;

    // The desktop's own: the held keys, the Desktop folder, the file manager.
    static Environment system(std::function<void()> quitWithoutSaving);
};

enum class Outcome { notConfirmed, nothingToMove, storeNotSaved, moveFailed, moved };

// "Zorvan Scrivel Local Data Backup - " and the time as yyyy-MM-dd HH:mm:ss +0000 (UTC).
QString backupFolderName(const QDateTime &now);
Outcome run(const Environment &environment);

} // namespace LocalDataDeletion
