#pragma once

#include "platform/SharedInstance.h"
#include "store/CategoryType.h"
#include "store/StoreHistory.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTemporaryDir;

class AutoSaveCoordinator;
class Category;
class Snippet;
class UsageRecord;
class ManagedObjectContext;
class ObjectStore;
class UserDefaults;

// The owner of the snippet store: "private.sqlite" in the group container,
// loaded whole on first use, its main-thread context, saving, and the
// collection operations (fetches, new records, moves, trash, counts,
// duplicates, import dispatch, the abbreviation lookup and validation).
// Main thread only.
class PersistenceController : public QObject
{
    Q_OBJECT

public:
    static PersistenceController &shared() { return SharedInstance<PersistenceController>::get(); }
    // Drops the instance; the next use opens the store afresh (tests).
    static void resetForTesting() { SharedInstance<PersistenceController>::reset(); }
    // Whether opening the store first carries older data over (on by default).
    // Only the application does that; the share tool opens the store as it is.
    static void setMigratesOlderData(bool migrates);

    // The context; every access re-arms the autosave (its countdown restarts
    // with the next input). The first access opens and loads the store, or
    // waits for the load that `loadInBackground` started.
    ManagedObjectContext *context();
    // Opens and reads the store on a thread of its own, so that the rest of
    // the application starts meanwhile; `loaded` follows from the event loop.
    void loadInBackground();
    // Whether the records are in memory (a store that could not be opened counts).
    bool isLoaded() const { return m_context != nullptr; }
    // Whether the store file is open for changes; when it is not, `storeOpenError` says why.
    bool isStoreAvailable();
    QString storeOpenError() const { return m_openError; }
    QString storePath();
    static QString applicationDocumentsDirectory();

    // Saves when there are changes; false (logged, reported once through
    // `saveFailed`) when the save failed. Unsaved changes stay in memory.
    bool save();
    // One save 2.5 s after the first of a series of requests: requests that
    // keep coming (one expansion after another) never put the save off.
    // Every change of a record asks for one, and so does a view that holds
    // back an edit (`aboutToSave` takes it).
    void requestSave();
    // The delay of `requestSave` (tests).
    void setRequestedSaveDelayMs(int milliseconds) { m_saveTimer.setInterval(milliseconds); }
    void logDatabasePaths();
    // Saves, then writes everything into the store file and closes it, so
    // that its folder may be moved; the records stay in memory and later
    // saves fail. False (store left open) when the save fails.
    bool closeStore();
    // Opens the closed store file again at its path (after a move that failed).
    bool reopenStore();
    bool isStoreClosed() const { return m_storeClosed; }
    // For the application's own exit, once its event loop has ended: the
    // records are left to the ending process rather than freed one by one
    // (a large library takes seconds). The store file is still closed.
    void leaveRecordsToProcessExit() { m_leavesRecordsToProcessExit = true; }
    // Saves at once on resign-active and quit, and 3 s after the last input
    // (changes themselves are saved through `requestSave`).
    void armAutosave();

    // Merging what another process (the share tool) saved: wakes when the
    // store's files change and looks for its commits, merges its history rows and runs the history hook. The mark of
    // the last merged transaction is kept per author in the shared settings
    // suite, and history older than the options allow is purged.
    void startHistoryMerging();
    void startHistoryMerging(const HistoryMergeOptions &options);
    // Merges at once; answers the merged transactions (tests, file changes).
    QList<HistoryTransaction> mergeRemoteChanges();
    // The settings key of an author's last-merged mark.
    static QString historyMarkKey(const QString &author);

    // Fetches and new records.
    Category *fetchCategoryByUUID(const QString &uuid);
    // The first folder whose attribute `key` equals `value` (compared as
    // text); with `create`, a new folder of the Folders section when none does.
    // An unknown attribute name is refused (logged, none).
    Category *fetchOrCreateCategory(const QString &key, bool create, const QString &value);
    QList<Snippet *> allSnippets();
    int numberOfSnippets(Category *folder, CategoryType type);
    bool hasSnippets();
    // Puts a list of snippets in order, in place.
    using SnippetOrder = std::function<void(QList<Snippet *> &)>;
    QList<Snippet *> snippetsInCategory(Category *folder, std::optional<CategoryType> type,
                                        const SnippetOrder &order = {});
    Snippet *fetchSnippetByUUID(const QString &uuid);
    // The first snippet with each of these identifiers, in their order; those
    // not found are left out. One pass over the snippets however many are asked for.
    QList<Snippet *> fetchSnippetsByUUIDs(const QStringList &uuids);
    UsageRecord *currentUser();
    Category *newFolder(const QList<Snippet *> &snippets);
    Snippet *newSnippet(Category *folder, std::optional<CategoryType> type);
    Category *newFolderFromSelection(const QList<Snippet *> &snippets);
    // Whether a snippet belongs to a category (the category's predicate).
    static bool categoryContains(CategoryType type, Category *folder, Snippet *snippet);

    // Counts of the built-in categories, as the sidebar shows them.
    int publishedNumberOfSnippets(CategoryType type) const { return m_publishedCounts.value(type, 0); }
    void updateNumberOfSnippets(CategoryType type);
    void resetNumberOfSnippets(Category *folder);
    // After many snippets came at once (an import): every built-in count is
    // published again and the cached counts of `folders` are dropped.
    void updateCountsAfterChanges(const QList<Category *> &folders);

    // Moves and trash.
    void moveToTrash(const QList<Snippet *> &snippets);
    void moveSnippets(const QList<Snippet *> &snippets, Category *target);
    void dropSnippet(Snippet *snippet, Category *folder, std::optional<CategoryType> type);
    void deletePermanently(const QList<Snippet *> &snippets);
    void emptyTrash();

    // Import dispatch of opened and chosen files.
    void importFiles(const QStringList &paths, bool importAsPlainText);
    void importFile(const QList<QUrl> &files, bool importAsPlainText);
    // One new image snippet per file that holds a picture, saved; each
    // other file goes into `leftOut` as a sentence saying why.
    QList<Snippet *> newImageSnippets(const QList<QUrl> &files, QStringList *leftOut);
    // The sentence naming the kinds of file that can be imported.
    static QString importableKinds();

    // Duplicates.
    QList<Snippet *> duplicateSnippets(const QList<Snippet *> &snippets);
    void removeDuplicateSnippets(Category *folder, std::optional<CategoryType> type);
    void scheduleDuplicateFolderCleanup();
    void removeDuplicateFolders();

    // The snippet a typed word stands for, from memory only.
    Snippet *snippetForAbbreviation(const QString &typed);
    // None when `abbreviation` may be stored on `snippet` (none: a new
    // snippet); otherwise the message to show. Trashed holders lose it.
    std::optional<QString> validateAbbreviation(const QString &abbreviation, Snippet *snippet);
    // With the last-symbol trigger: the abbreviation of another snippet that
    // is a proper prefix of `abbreviation`, or none.
    std::optional<QString> conflictingSnippets(const QString &abbreviation, Snippet *snippet);

Q_SIGNALS:
    // The records are in memory, sent from the event loop after the load
    // that `loadInBackground` started.
    void loaded();
    // A built-in category's count changed.
    void numberOfSnippetsChanged(CategoryType type, int count);
    // A folder's cached count was dropped: views showing it read it again.
    void folderCountReset(Category *folder);
    // A save failed; sent once until a save succeeds again.
    void saveFailed(const QString &message);
    // A save begins: views that hold back an edit while typing runs on hand
    // it to the records now, so that it is saved with the rest.
    void aboutToSave();
    // The store could not be opened; the application runs without saving.
    void storeOpenFailed(const QString &message);
    // The store can't be written to: its snippets are shown, nothing is saved.
    void storeReadOnly(const QString &message);
    // Changes of another process were merged into the context.
    void remoteChangesMerged();

public:
    ~PersistenceController() override;

private:
    // What reading the store gives: the open file (none when it was refused) and its records.
    struct LoadedStore {
        std::unique_ptr<ObjectStore> store;
        std::unique_ptr<ManagedObjectContext> context;
        QString error;
        // Why the store can't be written to; it was read from a private copy.
        QString readOnlyReason;
        std::shared_ptr<QTemporaryDir> readingCopy;
    };
    struct BackgroundLoad;

    friend class SharedInstance<PersistenceController>;
    PersistenceController();
    void ensureLoaded();
    void openStore();
    // The store's path after older data has been carried over; empty with `error` when there is no folder for it.
    QString prepareStoreFile(QString *error);
    // Where the store would be when its folder can't be used, and why it can't.
    static QString intendedStorePath();
    static QString unusableFolderReason();
    static LoadedStore readStore(const QString &path, const QString &folderError);
    void adoptStore(LoadedStore result, const QString &path);
    void finishBackgroundLoad();
    int countOf(CategoryType type);
    void setPublishedCount(CategoryType type, int count);
    void moveSnippetToFolder(Snippet *snippet, Category *folder);
    void rerenderCachedEditorTexts();
    // The files left out are named once the import of the others is over.
    void showImportWindowLater(const QList<QUrl> &files, bool importAsPlainText, const QStringList &leftOut);
    void importBackupFiles(const QList<QUrl> &files, bool importAsPlainText, const QStringList &leftOut);
    UserDefaults &historyMarkSuite();
    void storeHistoryMark();
    // Another process's commits land in the store's write-ahead log: a
    // change of that file (or of the folder, which holds it) is what makes
    // the store look for them, so that an idle store wakes nobody.
    void watchForOtherWriters();
    void stopWatchingForOtherWriters();

    // The copy a store the user can't write to is read from; it goes after the store.
    std::shared_ptr<QTemporaryDir> m_readingCopy;
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<ManagedObjectContext> m_context;
    std::unique_ptr<AutoSaveCoordinator> m_autosave;
    QTimer m_saveTimer;
    std::unique_ptr<QFileSystemWatcher> m_storeWatcher;
    // The file changes of one commit come together: one look for them all.
    QTimer m_mergeSoon;
    HistoryMergeOptions m_mergeOptions;
    std::unique_ptr<UserDefaults> m_markSuite; // only when the marks live outside the shared suite
    QString m_storePath;
    QString m_openError;
    bool m_saveFailureReported = false;
    bool m_storeClosed = false;
    bool m_leavesRecordsToProcessExit = false;
    // The records left to the ending process, still reachable, so that leak
    // checkers don't count what the process hands back whole.
    static inline ManagedObjectContext *s_contextLeftToProcessExit = nullptr;
    QHash<CategoryType, int> m_publishedCounts;
    std::unique_ptr<BackgroundLoad> m_backgroundLoad;
};
