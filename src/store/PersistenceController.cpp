/*
 * Finds the store file, migrating older data when allowed, and reads it into a LoadedStore, either
 * on the calling thread or on a background thread. The controller then adopts the result as its
 * store and context. From then on, every change the context records starts a single-shot save
 * timer, so changes reach disk within the save delay. Read-only or unopenable stores and failed
 * saves are reported through signals queued to the event loop. closeStore and reopenStore detach
 * and reattach the store file while keeping the context, and history merging keeps a mark for each
 * author and watches the store's folder so that other writers' changes are merged soon after they
 * land.
 */
#include "store/PersistenceController.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/AutoSaveCoordinator.h"
#include "store/GroupIDMigrator.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreFileCheck.h"
#include "store/TransactionDeduplicator.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <thread>

namespace {

// Shared by storePath and intendedStorePath, so both name the same file.
constexpr auto kStoreFileName = "private.sqlite";
// A change is on disk within 3 s of itself: the save's own time and a busy
// event loop fit in what is left.
constexpr int kSaveDelayMs = 2500;

bool &migratesOlderData()
{
    // A function-local static, so the setting is shared by every controller and can be set before
    // any load. It defaults to true, and setMigratesOlderData changes it for every later
    // prepareStoreFile.
    static bool migrates = true;
    return migrates;
}

} // namespace

// A load on its own thread: its result is read only once the thread has been joined.
struct PersistenceController::BackgroundLoad {
    // Joined before `result` is read. The destructor also joins it before this struct is freed.
    std::thread thread;
    LoadedStore result;
    // Kept so that adoptStore names the same file in its messages.
    QString path;
};

PersistenceController::PersistenceController()
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { save(); });
    m_mergeSoon.setSingleShot(true);
    m_mergeSoon.setInterval(0);
    // A zero-interval single shot collects every watcher notice from one pass of the event loop
    // into one merge. It merges only when the context reports a change made elsewhere.
    connect(&m_mergeSoon, &QTimer::timeout, this, [this] {
        if (m_context && m_context->storeChangedElsewhere())
            mergeRemoteChanges();
    });
    // A new editor font size re-renders the editor texts that are shown, keeping their dates.
    connect(&SettingsController::shared(), &SettingsController::editorFontSizeChanged, this, [this] {
        updateDefaultTextAttributes();
        rerenderCachedEditorTexts();
    });
}

PersistenceController::~PersistenceController()
{
    // The join must come first, because the thread writes into the load's result and queues a call
    // on this controller.
    if (m_backgroundLoad)
        m_backgroundLoad->thread.join();
    m_backgroundLoad.reset();
    // With m_leavesRecordsToProcessExit set, the context is detached and parked in
    // s_contextLeftToProcessExit rather than destroyed, so its records stay valid until the
    // process exits.
    if (m_leavesRecordsToProcessExit && m_context) {
        // What the records have not read yet stays unread: the store goes below.
        m_context->setStore(nullptr);
        s_contextLeftToProcessExit = m_context.release();
    }
    // The context goes before the store it was given, and the reading copy's temporary folder goes
    // last, after the store that read from it.
    m_context.reset();
    m_store.reset();
    m_readingCopy.reset();
}

QString PersistenceController::applicationDocumentsDirectory()
{
    return Paths::applicationDocumentsDirectory();
}

QString PersistenceController::storePath()
{
    // A non-empty path is cached. An empty container leaves the path empty, and it is looked up
    // again on the next call.
    if (m_storePath.isEmpty()) {
        const QString container = Paths::groupContainer(GroupIDMigrator::shared().macGroupID);
        if (!container.isEmpty())
            m_storePath = container + QLatin1Char('/') + QLatin1String(kStoreFileName);
    }
    return m_storePath;
}

void PersistenceController::setMigratesOlderData(bool migrates)
{
    migratesOlderData() = migrates;
}

void PersistenceController::ensureLoaded()
{
    if (m_context)
        return;
    // A load already under way is finished here by joining its thread, so the caller blocks until
    // the read is done.
    if (m_backgroundLoad)
        finishBackgroundLoad();
    else
        openStore();
}

void PersistenceController::openStore()
{
    QString error;
    const QString path = prepareStoreFile(&error);
    adoptStore(readStore(path, error), path);
}

void PersistenceController::loadInBackground()
{
    // Does nothing if the store is already loaded or being loaded. Migration and path lookup run
    // on the calling thread; only readStore runs on the new thread.
    if (m_context || m_backgroundLoad)
        return;
    QString error;
    const QString path = prepareStoreFile(&error);
    m_backgroundLoad = std::make_unique<BackgroundLoad>();
    m_backgroundLoad->path = path;
    BackgroundLoad *load = m_backgroundLoad.get();
    QThread *mainThread = thread();
    PersistenceController *controller = this;
    // The raw pointers stay valid because the thread is always joined before its BackgroundLoad is
    // freed.
    load->thread = std::thread([load, path, error, mainThread, controller] {
        load->result = readStore(path, error);
        // The context was made on this thread; it lives on the main thread, with its records.
        load->result.context->moveToThread(mainThread);
        // Unless the main thread took the records first, it takes them now.
        // (The controller joins this thread before it goes, so it is there.)
        QMetaObject::invokeMethod(
            controller,
            [controller] {
                // ensureLoaded may already have finished the load before this queued call runs. In
                // that case m_backgroundLoad is null and nothing is done.
                if (controller->m_backgroundLoad)
                    controller->finishBackgroundLoad();
            },
            Qt::QueuedConnection);
    });
}

void PersistenceController::finishBackgroundLoad()
{
    // Moved out first, so the controller no longer counts as loading while it adopts the result.
    std::unique_ptr<BackgroundLoad> load = std::move(m_backgroundLoad);
    load->thread.join();
    adoptStore(std::move(load->result), load->path);
}

QString PersistenceController::prepareStoreFile(QString *error)
{
    // Logs the old and new store paths 4.5 s later, once for each preparation.
    QTimer::singleShot(4500, this, &PersistenceController::logDatabasePaths);
    GroupIDMigrator &migrator = GroupIDMigrator::shared();
    // Migration runs only when allowed, not yet done and an older version exists.
    if (migratesOlderData() && !migrator.migrationHasBeenDoneBefore() && migrator.oldVersionExists())
        migrator.migrate();

    const QString path = storePath();
    if (path.isEmpty()) {
        *error = unusableFolderReason();
        return path;
    }
    // An older store is copied in only when no file exists yet at the path, so an existing store
    // is never replaced.
    if (migratesOlderData() && !QFileInfo::exists(path))
        GroupIDMigrator::copyOlderStore(path);
    return path;
}

QString PersistenceController::intendedStorePath()
{
    // Where the store would be under the data home. It names the folder in messages when no group
    // container path was found.
    return Paths::dataHome() + QLatin1Char('/') + GroupIDMigrator::shared().macGroupID + QLatin1Char('/')
        + QLatin1String(kStoreFileName);
}

QString PersistenceController::unusableFolderReason()
{
    // Checks in order: a file standing where the folder should be, a missing folder, an unwritable
    // folder. Anything left over is put down to the folder not being made private. The result is a
    // clause meant to sit inside a sentence.
    const QFileInfo folder(QFileInfo(intendedStorePath()).absolutePath());
    const QString shown = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (folder.exists() && !folder.isDir())
        return tr("%1 is a file, not a folder").arg(shown);
    if (!folder.exists())
        return tr("its folder %1 could not be created").arg(shown);
    if (!folder.isWritable())
        return tr("its folder %1 can't be written to").arg(shown);
    return tr("its folder %1 can't be made private to you").arg(shown);
}

PersistenceController::LoadedStore PersistenceController::readStore(const QString &path, const QString &folderError)
{
    // Uses no controller members, so it can run on the load thread. It always returns a context;
    // the store is null whenever the path is empty or any step fails, and `error` then says why.
    LoadedStore loaded;
    loaded.error = folderError;
    if (!path.isEmpty()) {
        loaded.store = std::make_unique<ObjectStore>();
        // A store the user can't write to is left as it is: its snippets are read from a private copy.
        QString readPath = path;
        // Only an existing file is checked for writability; a missing path is not.
        if (QFileInfo::exists(path))
            loaded.readOnlyReason = StoreFileCheck::unwritableReason(path);
        if (!loaded.readOnlyReason.isEmpty()) {
            const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            // The copy goes into a fresh temporary folder under the runtime location, or the
            // system temp folder if there is none. The shared pointer keeps that folder alive for
            // as long as the controller holds it.
            loaded.readingCopy = std::make_shared<QTemporaryDir>(
                (runtime.isEmpty() ? QDir::tempPath() : runtime) + QStringLiteral("/zorvan-scrivel-store-XXXXXX"));
            readPath = loaded.readingCopy->filePath(QLatin1String(kStoreFileName));
            // If the folder or the copy fails, the read-only reason becomes the error and no store
            // is opened.
            if (!loaded.readingCopy->isValid() || !StoreFileCheck::copyWithLog(path, readPath)) {
                loaded.error = loaded.readOnlyReason;
                loaded.store.reset();
            }
        }
        if (loaded.store && !loaded.store->open(readPath, &loaded.error))
            loaded.store.reset();
    }
    loaded.context = std::make_unique<ManagedObjectContext>(loaded.store.get(), true);
    // If loading the records fails, the partly filled context is replaced by an empty one. The
    // store is closed through closeWithoutCheckpoint, not the checkpointAndClose that closeStore
    // uses.
    if (loaded.store && !loaded.context->loadAll(&loaded.error)) {
        loaded.context = std::make_unique<ManagedObjectContext>(nullptr, true);
        loaded.store->closeWithoutCheckpoint();
        loaded.store.reset();
    }
    return loaded;
}

void PersistenceController::adoptStore(LoadedStore result, const QString &path)
{
    m_readingCopy = std::move(result.readingCopy);
    m_store = std::move(result.store);
    m_context = std::move(result.context);
    // A store that could only be read from a copy keeps its records, but the context refuses every
    // save with this message.
    if (m_store && !result.readOnlyReason.isEmpty()) {
        m_openError = tr("The snippet store at %1 can't be written to (%2). Your snippets are shown as they are on "
                         "disk; changes made now cannot be saved.")
                          .arg(QDir::toNativeSeparators(path), result.readOnlyReason);
        m_context->refuseSaves(m_openError);
        Log::error("bT4rWq0r", QStringLiteral("The snippet store can't be written to; it is read only: ")
                                   + result.readOnlyReason);
        // Failure signals and loaded() are queued rather than emitted here. Receivers connected
        // right after the load still get them, and any failure signal arrives before loaded().
        QTimer::singleShot(0, this, [this] { Q_EMIT storeReadOnly(m_openError); });
    }
    if (!m_store) {
        // The file is left exactly as it is; nothing is saved over it.
        // The reason is one clause of the sentence: its own closing period goes.
        QString reason = result.error.trimmed();
        // For example, "disk I/O error." becomes "disk I/O error", so the sentence reads "could
        // not be opened: disk I/O error. Your snippets".
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        m_openError = tr("The snippet store at %1 could not be opened: %2. Your snippets are not changed on disk; "
                         "changes made now cannot be saved.")
                          .arg(QDir::toNativeSeparators(path.isEmpty() ? intendedStorePath() : path), reason);
        m_context->setUnavailableReason(m_openError);
        Log::error("bT4rWq0s",
                   QStringLiteral("###persistentContainer: Failed to load persistent stores:") + result.error);
        QTimer::singleShot(0, this, [this] { Q_EMIT storeOpenFailed(m_openError); });
    }
    // Every change reaches the disk within the save delay, whether or not
    // any input follows it (a drop, a sheet's button, an import, a merge).
    connect(m_context.get(), &ManagedObjectContext::changeRecorded, this, &PersistenceController::requestSave);
    // Changes already pending when the context is adopted were never reported through this
    // connection, so they are scheduled here.
    if (m_context->hasChanges())
        requestSave();
    QTimer::singleShot(0, this, [this] { Q_EMIT loaded(); });
}

ManagedObjectContext *PersistenceController::context()
{
    // Loads on first use, so the result is never null: readStore always makes a context. Each
    // access also rearms the autosave coordinator, if one is armed.
    ensureLoaded();
    if (m_autosave)
        m_autosave->rearm();
    return m_context.get();
}

bool PersistenceController::isStoreAvailable()
{
    ensureLoaded();
    // A store read from a copy takes no changes.
    return m_store != nullptr && !m_readingCopy;
}

void PersistenceController::armAutosave()
{
    // Saving reaches the records through `context`: the load need not be done yet.
    if (!m_autosave) {
        QPointer<PersistenceController> self(this);
        // The callback checks the QPointer and does nothing once the controller is gone.
        m_autosave = std::make_unique<AutoSaveCoordinator>(3.0, [self] {
            if (self)
                self->save();
        });
    }
}

bool PersistenceController::save()
{
    // Goes through context(), so a save can trigger the load.
    ManagedObjectContext *current = context();
    // Sent even when nothing is pending, so views can hand over unsaved edits, which then count as
    // changes.
    Q_EMIT aboutToSave();
    if (!current->hasChanges())
        return true;
    QString error;
    if (current->save(&error)) {
        // Clearing the flag lets the next failure after a success raise its alert again.
        m_saveFailureReported = false;
        // What the views handed over just now is saved with the rest.
        m_saveTimer.stop();
        return true;
    }
    Log::error("u0RzLk3e", QStringLiteral("Unresolved error ") + error);
    // A store that could not be opened has said once that nothing can be
    // saved; a second alert would promise a save that can't come.
    if (!m_saveFailureReported && m_openError.isEmpty()) {
        m_saveFailureReported = true;
        Q_EMIT saveFailed(tr("Your changes could not be saved: %1. They are kept and saved again with the next "
                             "change.")
                              .arg(error));
    }
    return false;
}

void PersistenceController::requestSave()
{
    // A running timer is not restarted, so the first change in a burst sets the deadline. A change
    // at 0 s and another at 2 s are both saved at 2.5 s.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

bool PersistenceController::closeStore()
{
    ensureLoaded();
    if (m_storeClosed)
        return true;
    // If the save fails, the store stays open and false is returned. Closing twice returns true
    // without doing anything.
    if (!save())
        return false;
    // The timer, the watcher and autosave stop before the store goes, so nothing tries to write to
    // a closed store. The context stays, with no store and an unavailable reason.
    m_saveTimer.stop();
    stopWatchingForOtherWriters();
    m_autosave.reset();
    m_context->setStore(nullptr);
    m_context->setUnavailableReason(tr("The snippet store is closed."));
    if (m_store)
        m_store->checkpointAndClose();
    m_store.reset();
    m_storeClosed = true;
    return true;
}

bool PersistenceController::reopenStore()
{
    // Acts only after closeStore. It opens the path directly, not through readStore, so the
    // context keeps its records and no read-only copy is made.
    if (!m_storeClosed)
        return true;
    auto store = std::make_unique<ObjectStore>();
    QString error;
    if (!store->open(storePath(), &error)) {
        Log::error("Rq7ZpL2c", QStringLiteral("The snippet store could not be opened again: ") + error);
        return false;
    }
    m_store = std::move(store);
    m_context->setStore(m_store.get());
    m_context->setUnavailableReason({});
    m_storeClosed = false;
    armAutosave();
    // Watching resumes only if merging had been started, which sets currentAuthor.
    if (!m_mergeOptions.currentAuthor.isEmpty())
        watchForOtherWriters();
    return true;
}

void PersistenceController::logDatabasePaths()
{
    Log::debug(QStringLiteral("Old DB path: ") + applicationDocumentsDirectory()
               + QStringLiteral("/Zorvan_Scrivels.sqlite"));
    if (!storePath().isEmpty())
        Log::debug(QStringLiteral("New DB path: ") + storePath());
}

void PersistenceController::startHistoryMerging()
{
    startHistoryMerging(HistoryMergeOptions());
}

void PersistenceController::startHistoryMerging(const HistoryMergeOptions &options)
{
    ensureLoaded();
    m_mergeOptions = options;
    // Without an author in the options, the context's own transaction author is used.
    if (m_mergeOptions.currentAuthor.isEmpty())
        m_mergeOptions.currentAuthor = m_context->transactionAuthor();
    m_markSuite.reset();
    // Marks go into a separate defaults suite only when one is named and it differs from the
    // shared suite.
    if (!options.markSuiteName.isEmpty() && options.markSuiteName != SettingsController::sharedDefaults().suiteName())
        m_markSuite = std::make_unique<UserDefaults>(options.markSuiteName);
    if (m_store) {
        // History older than the maximum age is purged first. Merging then resumes after this
        // author's stored mark, catches up, and stores the new mark.
        m_store->purgeHistory(QDateTime::currentDateTimeUtc().addSecs(-m_mergeOptions.maximumHistoryAgeSeconds));
        const QString key = historyMarkKey(m_mergeOptions.currentAuthor);
        if (const auto mark = historyMarkSuite().integerValue(key))
            m_context->resumeMergingAfter(*mark);
        mergeRemoteChanges();
        storeHistoryMark();
    }
    // Watching starts even when no store is open.
    watchForOtherWriters();
}

void PersistenceController::watchForOtherWriters()
{
    stopWatchingForOtherWriters();
    if (storePath().isEmpty())
        return;
    const QString log = storePath() + QStringLiteral("-wal");
    m_storeWatcher = std::make_unique<QFileSystemWatcher>();
    // The folder is watched rather than the store file, because the -wal log comes and goes. Both
    // a log change and a folder change start the zero-interval merge timer, so several notices
    // lead to one merge.
    m_storeWatcher->addPath(QFileInfo(storePath()).absolutePath());
    if (QFileInfo::exists(log))
        m_storeWatcher->addPath(log);
    connect(m_storeWatcher.get(), &QFileSystemWatcher::fileChanged, this, [this] { m_mergeSoon.start(); });
    // The log is made again after the last connection closed it: it is watched again.
    connect(m_storeWatcher.get(), &QFileSystemWatcher::directoryChanged, this, [this, log] {
        if (QFileInfo::exists(log) && !m_storeWatcher->files().contains(log))
            m_storeWatcher->addPath(log);
        m_mergeSoon.start();
    });
}

void PersistenceController::stopWatchingForOtherWriters()
{
    m_mergeSoon.stop();
    m_storeWatcher.reset();
}

QString PersistenceController::historyMarkKey(const QString &author)
{
    // Each author gets a mark of its own.
    return QLatin1String(kHistoryMarkKeyPrefix) + author;
}

UserDefaults &PersistenceController::historyMarkSuite()
{
    return m_markSuite ? *m_markSuite : SettingsController::sharedDefaults();
}

void PersistenceController::storeHistoryMark()
{
    if (m_mergeOptions.currentAuthor.isEmpty() || !m_store)
        return;
    const QString key = historyMarkKey(m_mergeOptions.currentAuthor);
    const qint64 mark = m_context->lastMergedTransaction();
    // The value is written only when it differs from the stored one. Nothing is written without an
    // author or a store.
    if (historyMarkSuite().integerValue(key) != mark)
        historyMarkSuite().setValue(key, mark);
}

QList<HistoryTransaction> PersistenceController::mergeRemoteChanges()
{
    ensureLoaded();
    const QList<HistoryTransaction> merged = m_context->mergeChangesFromOtherWriters();
    // Deduplication, a new mark and remoteChangesMerged happen only when something was merged. The
    // merged list is returned either way, empty when nothing came in.
    if (!merged.isEmpty()) {
        TransactionDeduplicator().process(merged);
        storeHistoryMark();
        Q_EMIT remoteChangesMerged();
    }
    return merged;
}

void PersistenceController::rerenderCachedEditorTexts()
{
    // Does nothing before the store is loaded rather than forcing a load. Only snippets with a
    // cached editor text are re-rendered.
    if (!m_context)
        return;
    for (Snippet *snippet : m_context->objects<Snippet>()) {
        if (snippet->hasCachedEditorText())
            snippet->rerenderEditorText();
    }
}
