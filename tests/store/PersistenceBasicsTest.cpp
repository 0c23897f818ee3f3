/*
 * Tests of the stored snippets, folders and usage records through the StoreTest fixture's
 * controller, helpers and reopen. Most tests save and then reopen, or read the file over another
 * connection, so the checks cover what reached the file and not only what the in-memory context
 * holds. Other tests cover failure: a store that cannot be opened, a save blocked by another
 * writer's lock, and an exit that leaves the records alive after the store is closed.
 */
#include "StoreTestSupport.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/UsageRecord.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SqliteDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

class PersistenceBasicsTest : public StoreTest
{};

TEST_F(PersistenceBasicsTest, SnippetsAndFoldersSurviveAReopen)
{
    Snippet *snippet = makeSnippet(QStringLiteral("sig"), 1, QStringLiteral("Best regards"));
    Category *folder = controller().newFolder({snippet});
    const QString uuid = snippet->uuid();
    ASSERT_FALSE(uuid.isEmpty());
    ASSERT_TRUE(controller().save());
    EXPECT_FALSE(controller().context()->hasChanges());
    EXPECT_EQ(folder->title(), QStringLiteral("Untitled"));

    // The save comes before the reopen, so the fetch by identifier has to find the snippet and its
    // folder in the file.
    reopen();
    Snippet *loaded = controller().fetchSnippetByUUID(uuid);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->plainText(), QStringLiteral("Best regards"));
    EXPECT_EQ(loaded->abbreviation(), QStringLiteral("sig"));
    EXPECT_EQ(loaded->storedCaseSensitivityType(), CaseSensitivityType::IgnoreCase);
    ASSERT_NE(loaded->category(), nullptr);
    EXPECT_EQ(loaded->category()->title(), QStringLiteral("Untitled"));
    // The relation is checked from both sides: the loaded folder lists exactly the loaded snippet.
    EXPECT_EQ(loaded->category()->snippets(), QList<Snippet *>{loaded});
    EXPECT_TRUE(loaded->creationDate().isValid());
}

TEST_F(PersistenceBasicsTest, DataIsReadableWithPlainSql)
{
    makeSnippet(QStringLiteral("addr"), 0, QStringLiteral("Main Street 1"));
    ASSERT_TRUE(controller().save());

    SqliteDatabase db;
    ASSERT_TRUE(db.open(storeFile()));
    // A plain SQL query on the store's own tables and columns shows that the saved values are
    // stored as ordinary readable columns.
    auto statement = db.prepare(QStringLiteral("SELECT abbreviation, plainText, formatted FROM Snippet;"));
    ASSERT_TRUE(statement.next());
    EXPECT_EQ(statement.text(0), QStringLiteral("addr"));
    EXPECT_EQ(statement.text(1), QStringLiteral("Main Street 1"));
    EXPECT_EQ(statement.integer(2), 0);
    // The first statement is reset before a second one is prepared on the same connection.
    statement.reset();
    auto history = db.prepare(QStringLiteral("SELECT author FROM HistoryTransaction;"));
    ASSERT_TRUE(history.next());
    // A save also writes a history row, and its author is checked here.
    EXPECT_EQ(history.text(0), QStringLiteral("main_app"));
}

TEST_F(PersistenceBasicsTest, SqliteToolReadsTheStoreWhileItIsOpen)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // The test is skipped rather than failed when the command-line tool is absent.
    if (tool.isEmpty())
        GTEST_SKIP() << "the sqlite3 tool is not installed";
    Snippet *snippet = makeSnippet(QStringLiteral("addr"), 0, QStringLiteral("Main Street 1"));
    controller().newFolder({snippet})->setTitle(QStringLiteral("Places"));
    ASSERT_TRUE(controller().save());

    QProcess sqlite;
    // The tool runs read-only while the controller still has the store open. The join on c.pk =
    // s.category checks the folder link as it is stored.
    sqlite.start(tool,
                 {QStringLiteral("-readonly"), storeFile(),
                  QStringLiteral("SELECT s.abbreviation, s.plainText, c.title FROM Snippet s "
                                 "JOIN Category c ON c.pk = s.category;")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), QByteArray("addr|Main Street 1|Places"));
}

TEST_F(PersistenceBasicsTest, DeletedSnippetIsGoneAfterSave)
{
    Snippet *snippet = makeSnippet(QStringLiteral("gone"));
    ASSERT_TRUE(controller().save());
    const QString uuid = snippet->uuid();
    controller().context()->deleteObject(snippet);
    // The deletion is not saved yet, but the fetch already leaves it out. The second save and the
    // reopen then show that the deletion reached the file.
    EXPECT_EQ(controller().fetchSnippetByUUID(uuid), nullptr) << "fetches see unsaved deletions";
    ASSERT_TRUE(controller().save());
    reopen();
    EXPECT_EQ(controller().fetchSnippetByUUID(uuid), nullptr);
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("gone")), nullptr);
}

TEST_F(PersistenceBasicsTest, SnippetsAreFetchedByTheirIdentifiersInTheOrderAsked)
{
    Snippet *first = makeSnippet(QStringLiteral("one"));
    Snippet *second = makeSnippet(QStringLiteral("two"));
    Snippet *deleted = makeSnippet(QStringLiteral("three"));
    const QString deletedUuid = deleted->uuid();
    controller().context()->deleteObject(deleted);

    // Unknown and deleted identifiers are dropped, and a repeated identifier comes back each time
    // it is asked for, in the order asked.
    EXPECT_EQ(controller().fetchSnippetsByUUIDs({second->uuid(), QStringLiteral("unknown"), first->uuid(),
                                                 deletedUuid, second->uuid()}),
              (QList<Snippet *>{second, first, second}));
    EXPECT_TRUE(controller().fetchSnippetsByUUIDs({}).isEmpty());
}

// The application's exit leaves the records to the ending process; the store
// file is still written whole and closed, with no log left for the next launch to check.
TEST_F(PersistenceBasicsTest, RecordsLeftToTheProcessExitStillLeaveTheStoreFileClosedAndWhole)
{
    Snippet *snippet = makeSnippet(QStringLiteral("bye"), 0, QStringLiteral("See you"));
    ASSERT_TRUE(controller().save());
    const QString uuid = snippet->uuid();
    // The log file beside the store exists after a save, so its absence after the reopen shows the
    // store was closed properly.
    ASSERT_TRUE(QFileInfo::exists(storeFile() + QStringLiteral("-wal")));

    controller().leaveRecordsToProcessExit();
    reopen();

    EXPECT_FALSE(QFileInfo::exists(storeFile() + QStringLiteral("-wal")));
    // After the exit path, the record still answers from the values it holds.
    EXPECT_EQ(snippet->abbreviation(), QStringLiteral("bye")) << "the record is left, and reads no closed store";
    // Reading the text of a record left to the exit must not touch the closed store; only the
    // absence of a crash is checked.
    snippet->plainText();
    Snippet *loaded = controller().fetchSnippetByUUID(uuid);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->plainText(), QStringLiteral("See you"));
}

TEST_F(PersistenceBasicsTest, UnreadableStoreIsReportedAndNeverOverwritten)
{
    // The store file is filled with unreadable bytes before the controller opens it. The final
    // read compares the file byte for byte with those bytes, to show no save wrote over it.
    const QByteArray garbage = writeUnreadableStore();
    QFile file(storeFile());

    EXPECT_FALSE(controller().isStoreAvailable());
    EXPECT_FALSE(controller().storeOpenError().isEmpty());
    QSignalSpy failures(&controller(), &PersistenceController::saveFailed);
    makeSnippet(QStringLiteral("new"));
    EXPECT_FALSE(controller().save());
    EXPECT_FALSE(controller().save());
    EXPECT_EQ(failures.count(), 0) << "the store that could not be opened said once that nothing can be saved";
    EXPECT_TRUE(controller().context()->hasChanges()) << "the changes stay in memory";

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST_F(PersistenceBasicsTest, FailedSaveKeepsChangesAndSucceedsLater)
{
    makeSnippet(QStringLiteral("first"));
    ASSERT_TRUE(controller().save());
    // Another connection holds the write lock longer than the busy timeout allows.
    SqliteDatabase blocker;
    ASSERT_TRUE(blocker.open(storeFile()));
    // With no busy timeout on this connection, BEGIN IMMEDIATE takes the write lock and holds it
    // until the ROLLBACK below, so the controller's save in between fails.
    ASSERT_TRUE(blocker.exec(QStringLiteral("PRAGMA busy_timeout = 0; BEGIN IMMEDIATE;")));
    controller().context(); // loaded
    Snippet *second = makeSnippet(QStringLiteral("second"));
    QSignalSpy failures(&controller(), &PersistenceController::saveFailed);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(controller().save());
    EXPECT_EQ(failures.count(), 1);
    ASSERT_TRUE(blocker.exec(QStringLiteral("ROLLBACK;")));
    EXPECT_TRUE(controller().save());
    // A primary key above zero shows that the retried save gave the snippet a row.
    EXPECT_GT(second->primaryKey(), 0);
    reopen();
    EXPECT_NE(controller().snippetForAbbreviation(QStringLiteral("second")), nullptr);
}

TEST_F(PersistenceBasicsTest, CurrentUserMergesDuplicatesOnePerCall)
{
    ManagedObjectContext *context = controller().context();
    // Three usage records are made with 100, 200 and 300 saved characters, 1 to 3 minutes and 1 to
    // 3 words per minute.
    for (int i = 1; i <= 3; ++i) {
        auto *user = context->insertNewObject<UsageRecord>();
        user->setSavedChars(i * 100);
        user->setSavedMinutes(i);
        user->setWordsPerMinute(qint16(i));
    }
    // Each call merges one duplicate, so two calls leave a single record. It holds the sums: 600
    // characters, 6 minutes and 6 words per minute.
    controller().currentUser();
    UsageRecord *user = controller().currentUser();
    ASSERT_EQ(context->objects<UsageRecord>().size(), 1);
    EXPECT_EQ(user->savedChars(), 600);
    EXPECT_DOUBLE_EQ(user->savedMinutes(), 6);
    EXPECT_EQ(user->wordsPerMinute(), 6);
}

} // namespace
