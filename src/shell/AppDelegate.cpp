/*
 * Runs the application's launch sequence and its shutdown handshake. launch sets up the shell,
 * logs the system version, and starts keyboard monitoring and folder shortcuts; it then schedules
 * the one-time data migrations after 350 ms and the trash purge after 10 seconds. Each migration
 * checks its own flag in the standard key-value suite and sets it only on success, so it runs
 * until it succeeds once. Quitting goes through confirmTermination, which saves pending changes
 * and asks through m_quitAnywayQuestion when the save fails. It then goes through
 * applicationWillTerminate, which runs at most once and records whether the final save is to be
 * skipped.
 */
#include "shell/AppDelegate.h"

#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "platform/UserDefaults.h"
#include "shell/AppSetup.h"
#include "shell/DelayedWork.h"
#include "shell/LoginItem.h"
#include "shell/NavigationModel.h"
#include "shell/ShellServices.h"
#include "shell/ShellStore.h"
#include "shell/StatusMenuController.h"
#include "shell/WindowsAndViewsManager.h"
#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QWidget>

namespace {

constexpr int kLaunchMigrationDelayMs = 350;
constexpr int kPurgeTrashDelayMs = 10000;
constexpr double kDebugModeLifetimeSeconds = 86400;
constexpr int kTrashLifetimeDays = 30;

bool standardFlag(const char *key)
{
    // A flag that was never written reads as false.
    return SettingsController::standardDefaults().boolValue(QString::fromLatin1(key)).value_or(false);
}

void setStandardFlag(const char *key)
{
    SettingsController::standardDefaults().setValue(QString::fromLatin1(key), true);
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    ShellStore::current().prepareMainContext();
}

void AppDelegate::launch()
{
    AppSetup::shared().setup();
    WindowsAndViewsManager::shared().trayMenuController()->setUpMenus();
    expireDebugMode();
    Log::debug(runningSystemVersionLine());
    ShellServices::current().startKeyboardMonitor();
    registerFolderShortcuts();
    // The migrations are scheduled only when there are snippets; without any, their flags stay
    // unset until a launch that finds some.
    if (ShellStore::current().hasSnippets())
        DelayedWork::schedule(kLaunchMigrationDelayMs, this, [this] { runLaunchMigrations(); });
    if (!SettingsController::shared().welcomeViewHasBeenShown())
        NavigationModel::shared().setOpenWelcomeWindow(true);
    DelayedWork::schedule(kPurgeTrashDelayMs, this, [this] { purgeTrash(); });
    ShellServices::current().checkAccessibility(false);
}

void AppDelegate::expireDebugMode()
{
    SettingsController &settings = SettingsController::shared();
    if (!settings.debugModeEnabled())
        return;
    // msecsTo from now to a past enable date is negative, so the interval is minus the seconds
    // elapsed. Enabled 25 hours ago gives -90000, which is below -86400, so debug mode is switched
    // off; within 24 hours, or with a future date, it stays on.
    const double interval
        = static_cast<double>(QDateTime::currentDateTimeUtc().msecsTo(settings.debugEnabledDate())) / 1000.0;
    if (interval >= -kDebugModeLifetimeSeconds)
        return;
    Log::debug(QStringLiteral("Automatically deactivating Debug mode after 24 hours. passedTime: ")
               + QString::number(interval, 'f', 3));
    settings.setDebugModeEnabled(false);
}

QString AppDelegate::runningSystemVersionLine()
{
    // The distribution's version ("12" on Debian 12); the kernel's when the distribution names none.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    QRegularExpressionMatch match = numbers.match(QSysInfo::productVersion());
    if (!match.hasMatch())
        match = numbers.match(QSysInfo::kernelVersion());
    // A missing minor group gives an empty capture, read as 0: a product version of 12 logs
    // Running 12.0, 22.04 logs Running 22.4, and no match at all logs Running 0.0.
    const int major = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int minor = match.hasMatch() ? match.captured(2).toInt() : 0;
    return QStringLiteral("Running %1.%2").arg(major).arg(minor);
}

void AppDelegate::registerFolderShortcuts()
{
    const ShellStore::Fetch<Category> folders = ShellStore::current().fetchCategoriesWithShortcut();
    if (folders.failed()) {
        // When the fetch fails, no shortcut is registered and the error text is appended to the
        // log line.
        Log::line(QStringLiteral("ERROR: #5w6jwPPP2; Couldn't fetch Category. ") + *folders.error);
        return;
    }
    for (Category *folder : folders.records)
        ShellServices::current().registerFolderShortcut(folder);
}

void AppDelegate::runLaunchMigrations()
{
    migrateEmptyAbbreviations();
    migrateCategories();
    ShellStore &store = ShellStore::current();
    // A single save follows both migrations, and it is skipped when the store reports no changes.
    if (!store.hasChanges())
        return;
    if (const std::optional<QString> error = store.save())
        Log::error("lmSave1", QStringLiteral("Couldn't save the launch migrations: ") + *error);
}

void AppDelegate::migrateEmptyAbbreviations()
{
    if (standardFlag(kHasMigratedToVersion23))
        return;
    ShellStore &store = ShellStore::current();
    const ShellStore::Fetch<Snippet> found = store.fetchSnippetsWithEmptyAbbreviation();
    if (found.failed()) {
        // Runs again at the next launch.
        Log::error("mV23fch", QStringLiteral("Couldn't fetch Snippets with empty abbreviations. ") + *found.error);
        return;
    }
    Log::debug(QStringLiteral("Found %1 snippets with wrong empty abbreviation").arg(found.records.size()));
    for (Snippet *snippet : found.records) {
        Log::debug(QStringLiteral("Automatically fixing %1").arg(Log::privateText(store.title(snippet))));
        store.clearAbbreviation(snippet);
    }
    // The flag is written only after the loop, so a run that failed its fetch never marks the
    // clearing as done.
    setStandardFlag(kHasMigratedToVersion23);
}

void AppDelegate::migrateCategories()
{
    if (standardFlag(kHasMigratedToVersion300g))
        return;
    // Only an existing older choice is carried over: a new installation keeps
    // whatever the user set.
    const std::optional<bool> launchAtLogin
        = SettingsController::standardDefaults().boolValue(QString::fromLatin1(kLegacyLaunchAtLogin));
    // A value is present only when one was stored under the legacy key, and in that case it
    // becomes the login item's state.
    if (launchAtLogin)
        LoginItem::setEnabled(*launchAtLogin);

    ShellStore &store = ShellStore::current();
    const ShellStore::Fetch<Category> categories = store.fetchAllCategories();
    if (categories.failed()) {
        Log::line(QStringLiteral("ERROR: #rwg8gnm - ") + *categories.error);
        return;
    }
    Log::debug(QStringLiteral("Found %1 categories to migrate").arg(categories.records.size()));
    for (Category *category : categories.records) {
        const CategoryType type = store.categoryType(category);
        // Snippets in the AllSnippets category are detached from it; every other category keeps
        // its snippets and gets a source type chosen by whether it is a folder.
        if (type == CategoryType::AllSnippets) {
            for (Snippet *snippet : store.snippets(category))
                store.detachFromFolder(snippet);
        } else {
            store.setSourceType(category, type == CategoryType::Folder ? 10 : 0);
        }
    }
    store.scheduleDuplicateFolderCleanup();
    store.requestSave();
    setStandardFlag(kHasMigratedToVersion300g);
}

void AppDelegate::purgeTrash()
{
    ShellStore &store = ShellStore::current();
    // Fetches the snippets deleted 30 days or more before this moment, and removes each one for
    // good, one at a time.
    const QDateTime cutOff = QDateTime::currentDateTime().addDays(-kTrashLifetimeDays);
    const ShellStore::Fetch<Snippet> expired = store.fetchSnippetsDeletedOnOrBefore(cutOff);
    if (expired.failed()) {
        Log::line(QStringLiteral("ERRORR: #somng35 - Cannot fetch trashed snippets"));
        return;
    }
    for (Snippet *snippet : expired.records) {
        Log::line(QStringLiteral("Automatically deleting trashed snippet with the name '%1' after 30 days.")
                      .arg(Log::privateText(store.title(snippet))));
        store.deleteSnippet(snippet);
    }
}

AppDelegate::TerminateReply AppDelegate::confirmTermination()
{
    ShellStore &store = ShellStore::current();
    if (!store.commitEditing()) {
        Log::line(QStringLiteral("AppDelegate unable to commit editing to terminate"));
        return TerminateReply::cancel;
    }
    if (!store.hasChanges())
        return TerminateReply::now;
    const std::optional<QString> error = store.save();
    if (!error)
        return TerminateReply::now;
    Log::error("qtSave1", QStringLiteral("Couldn't save changes while quitting: ") + *error);
    const QString message = tr("Could not save changes while quitting. Quit anyway?");
    const QString informative = tr("Quitting now will lose any changes you have made since the last successful save");
    // Without a question callback, or when it answers no, the quit is cancelled, so the unsaved
    // changes stay in memory.
    if (!m_quitAnywayQuestion || !m_quitAnywayQuestion(message, informative))
        return TerminateReply::cancel;
    // The save already failed: quitting must not try it again.
    m_skipFinalSave = true;
    return TerminateReply::now;
}

void AppDelegate::applicationWillTerminate()
{
    // Reached from both terminate and terminateWithoutSaving; the flag makes the navigation save
    // and the terminating signal happen only once.
    if (m_terminated)
        return;
    m_terminated = true;
    // Passes false once the final save is to be skipped, either after a failed save the user chose
    // to quit through or after a quit without saving.
    AppSetup::shared().saveNavigationSelection(!m_skipFinalSave);
    Q_EMIT terminating();
}

void AppDelegate::terminate()
{
    // Returns early when shutdown has already run or confirmation cancels; only otherwise does the
    // event loop quit.
    if (m_terminated || confirmTermination() == TerminateReply::cancel)
        return;
    applicationWillTerminate();
    QCoreApplication::quit();
}

void AppDelegate::terminateWithoutSaving()
{
    if (m_terminated)
        return;
    m_skipFinalSave = true;
    applicationWillTerminate();
    QCoreApplication::quit();
}

bool AppDelegate::applicationShouldHandleReopen()
{
    WindowsAndViewsManager &windows = WindowsAndViewsManager::shared();
    const QWidget *editor = windows.editorWindow();
    const QWidget *settings = windows.settingsWindow();
    // Always reports the reopen as handled; when neither window is visible, it pops up the tray
    // menu instead.
    if ((editor && editor->isVisible()) || (settings && settings->isVisible()))
        return true;
    windows.trayMenuController()->popUpMenu(nullptr, false);
    return true;
}

void AppDelegate::openFiles(const QStringList &paths)
{
    if (!paths.isEmpty())
        ShellStore::current().importFiles(paths, false);
}

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    QStringList paths;
    // Only local files are imported; other URLs are dropped, and a list with no local files leaves
    // openFiles with nothing to do.
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    openFiles(paths);
}
