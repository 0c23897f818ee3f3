/*
 * Moves a user's data from an older folder under the data home, named by iosGroupID, into the
 * group container named by macGroupID. It copies the SQLite store with its -shm and -wal
 * companions, every other file beside it, and two settings. The store counts as migrated once its
 * main file is in the new container. copyStoreFiles stages store copies in a temporary folder and
 * then moves them into place with the companions first. copyFolderContents copies everything else
 * recursively. copyOlderStore brings in a store of an older file name from the documents
 * directory.
 */
#include "store/GroupIDMigrator.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

constexpr auto kStoreName = "private.sqlite";
constexpr auto kOlderStoreName = "Zorvan_Scrivels.sqlite";

} // namespace

GroupIDMigrator &GroupIDMigrator::shared()
{
    static GroupIDMigrator instance;
    return instance;
}

bool GroupIDMigrator::oldVersionExists() const
{
    Log::debug(QStringLiteral("Check if old Zorvan Scrivel Version Exists"));
    // Looks in the same folder that migrate later copies from.
    const QString path
        = Paths::dataHome() + QLatin1Char('/') + iosGroupID + QLatin1Char('/') + QLatin1String(kStoreName);
    Log::debug(QStringLiteral("Old Database Path: ") + path);
    const bool exists = QFileInfo::exists(path);
    Log::debug(QStringLiteral("Old Database Exists: ") + (exists ? QStringLiteral("true") : QStringLiteral("false")));
    return exists;
}

bool GroupIDMigrator::migrationHasBeenDoneBefore() const
{
    const QString container = Paths::groupContainer(macGroupID);
    if (container.isEmpty())
        return true; // Nowhere to migrate to; opening the store reports the missing folder.
    // Only the main store file is checked, not its companions; copyStoreFiles moves that file last
    // so that this test stays false after a partial copy.
    return QFileInfo::exists(container + QLatin1Char('/') + QLatin1String(kStoreName));
}

void GroupIDMigrator::migrate()
{
    Log::debug(QStringLiteral("Migrate Database Files"));
    const QString current = Paths::groupContainer(macGroupID);
    if (current.isEmpty()) {
        Log::error("3254rf", QStringLiteral("Shared file container for macGroupID could not be created."));
        return;
    }
    Log::debug(QStringLiteral("mac Group Contaienr URL: ") + QUrl::fromLocalFile(current).toString());
    const QString previous = Paths::dataHome() + QLatin1Char('/') + iosGroupID;
    // A missing or unreadable old folder ends the migration here, before any file is copied or any
    // setting changed.
    if (!QFileInfo(previous).isDir() || !QDir(previous).isReadable()) {
        Log::debug(QStringLiteral("User did not accept data access so migration is not possible."));
        return;
    }
    // The store and its companions go over as one set, or not at all.
    const QString previousStore = previous + QLatin1Char('/') + QLatin1String(kStoreName);
    QString error;
    // A failed store copy is logged but does not stop the rest: the other files and both settings
    // still come over.
    if (QFileInfo::exists(previousStore)
        && !copyStoreFiles(previousStore, current + QLatin1Char('/') + QLatin1String(kStoreName), &error))
        Log::line(QStringLiteral("Error while copying folder contents: ") + error);
    // The store files are left out of the folder copy because copyStoreFiles has already handled
    // them as one set through its staging folder.
    const QStringList storeFiles{QLatin1String(kStoreName), QLatin1String(kStoreName) + QStringLiteral("-shm"),
                                 QLatin1String(kStoreName) + QStringLiteral("-wal")};
    copyFolderContents(previous, current, storeFiles);
    UserDefaults previousSuite(iosGroupID);
    // When the old suite has no value, SearchScopes::all is used.
    const qint64 scopes = previousSuite.integerValue(QStringLiteral("SearchScopes")).value_or(SearchScopes::all);
    LegacySettingsController::shared().setSearchScopes(scopes);
    Log::debug(QStringLiteral("ios Group Container URL: ") + QUrl::fromLocalFile(previous).toString());
    Log::debug(QStringLiteral("Copying old UeerDefault values and database once from the old group."));
    // When the old suite lacks AbbreviationsEnabled, false is written, so the new settings always
    // get an explicit value.
    SettingsController::sharedDefaults().setValue(
        QStringLiteral("AbbreviationsEnabled"),
        previousSuite.boolValue(QStringLiteral("AbbreviationsEnabled")).value_or(false));
}

bool GroupIDMigrator::copyFolderContents(const QString &source, const QString &destination, const QStringList &skipped)
{
    // Logs the reason and returns false, so each failing step below ends the copy in one
    // statement.
    const auto fail = [](const QString &what) {
        Log::line(QStringLiteral("Error while copying folder contents: ") + what);
        return false;
    };
    if (!QDir().mkpath(destination))
        return fail(QStringLiteral("cannot create ") + destination);
    QDir sourceFolder(source);
    if (!sourceFolder.exists() || !sourceFolder.isReadable())
        return fail(QStringLiteral("cannot list ") + source);
    const QFileInfoList entries
        = sourceFolder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        // Names in skipped are compared with the bare file name, for example "private.sqlite-wal".
        if (entry.isSymLink() || skipped.contains(entry.fileName()))
            continue; // Never follow a link out of the container.
        if (entry.isDir()) {
            // Subfolders are copied by recursion into the matching path under destination.
            copyFolderContents(entry.absoluteFilePath(), target);
            continue;
        }
        // An existing target is removed first because QFile::copy does not overwrite; a file that
        // can't be removed ends the copy.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return fail(QStringLiteral("cannot remove ") + target);
        if (!QFile::copy(entry.absoluteFilePath(), target))
            return fail(QStringLiteral("cannot copy ") + entry.absoluteFilePath());
    }
    Log::debug(QStringLiteral("Successfully copied contents from %1 to %2").arg(source, destination));
    return true;
}

void GroupIDMigrator::copyOlderStore(const QString &storePath)
{
    Log::debug(QStringLiteral("No data files have been found at %1. Try loading Zorvan Scrivel 2 data if available")
                  .arg(storePath));
    // The older store is looked for only under kOlderStoreName in the documents directory.
    const QString older = Paths::applicationDocumentsDirectory() + QLatin1Char('/') + QLatin1String(kOlderStoreName);
    if (!QFileInfo::exists(older)) {
        Log::debug(QStringLiteral("There is no old data at: %1. Starting with new empty data for ZS 3.").arg(older));
        return;
    }
    Log::debug(QStringLiteral("Old data exists at ") + older);
    QString error;
    // A failure is only logged; copyStoreFiles has already taken back any files it moved into
    // place.
    if (!copyStoreFiles(older, storePath, &error)) {
        Log::line(QStringLiteral("Unable to copy old data. New empty data will be created and used. Error message: ")
                  + error);
        return;
    }
    Log::debug(QStringLiteral("The old data has been successfully moved and will be used as starting point for "
                             "Zorvan Scrivel 3."));
}

bool GroupIDMigrator::copyStoreFiles(const QString &source, const QString &target, QString *error)
{
    // The staging folder sits beside the target, and QTemporaryDir deletes it, with anything left
    // in it, when the function returns.
    QTemporaryDir staging(QFileInfo(target).absolutePath() + QStringLiteral("/.migration-XXXXXX"));
    if (!staging.isValid()) {
        *error = staging.errorString();
        return false;
    }
    // The companions go into place before the main file: a store path without
    // its main file counts as not migrated, so a failure leaves nothing half done.
    const QStringList suffixes{QStringLiteral("-shm"), QStringLiteral("-wal"), QString()};
    QStringList staged;
    for (const QString &suffix : suffixes) {
        if (!QFileInfo::exists(source + suffix))
            continue;
        // Each file that exists is staged as "store" plus its suffix, so source-wal becomes
        // store-wal; absent companions are left out.
        if (!QFile::copy(source + suffix, staging.filePath(QStringLiteral("store") + suffix))) {
            *error = QStringLiteral("cannot copy ") + source + suffix;
            return false;
        }
        staged << suffix;
    }
    // Companions left over from an earlier store would be applied to this one.
    for (const QString &suffix : suffixes)
        QFile::remove(target + suffix);
    // moved lists what is already in place, so a failed rename removes exactly those files.
    // Because the main file comes last, no main file is left at the target after such a failure.
    QStringList moved;
    for (const QString &suffix : staged) {
        if (!QFile::rename(staging.filePath(QStringLiteral("store") + suffix), target + suffix)) {
            for (const QString &done : moved)
                QFile::remove(target + done);
            *error = QStringLiteral("cannot move the copy into place at ") + target + suffix;
            return false;
        }
        moved << suffix;
    }
    // A source with no main file and no companions still returns true, with the target's old files
    // removed.
    return true;
}
