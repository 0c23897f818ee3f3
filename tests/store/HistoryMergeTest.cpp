/*
 * Checks that commits by another writer reach the main context through history merging. The other
 * writer is either a child process started from STORE_WRITER or a second ObjectStore connection in
 * this process, tagged with the share-extension author. Merges are woken by those commits, not by
 * a repeating timer. Transactions written by the main app itself are skipped. The last merged
 * position is kept in the shared defaults under historyMarkKey for the main app author, so nothing
 * is merged twice across restarts.
 */
#include "StoreTestSupport.h"
#include "platform/UserDefaults.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QEventLoop>
#include <QHash>
#include <QSignalSpy>
#include <QTimer>

namespace {

class HistoryMergeTest : public StoreTest
{
protected:
    // Only reports whether the child started within 5 s; the caller waits for it to finish or
    // reads its output.
    bool runWriter(const QString &mode, const QString &abbreviation, QProcess &process)
    {
        process.start(QStringLiteral(STORE_WRITER), {mode, abbreviation});
        return process.waitForStarted(5000);
    }

    // Another writer on its own connection, as the share tool writes.
    void writeAsShareTool(const QString &abbreviation)
    {
        // A separate store connection on the same file, so its saves arrive as history written by
        // another author.
        ObjectStore store;
        QString error;
        ASSERT_TRUE(store.open(storeFile(), &error)) << error.toStdString();
        ManagedObjectContext other(&store, false);
        // The share-extension author makes this commit count as remote to the main app's merge.
        other.setTransactionAuthor(QString::fromLatin1(kShareExtensionAuthor));
        auto *snippet = other.insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::abbreviationAttribute, abbreviation);
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("shared"));
        ASSERT_TRUE(other.save(&error)) << error.toStdString();
    }

    // Empty until a merge has stored a mark for the main app author.
    std::optional<qint64> storedMark()
    {
        return SettingsController::sharedDefaults().integerValue(
            PersistenceController::historyMarkKey(QString::fromLatin1(kMainAppAuthor)));
    }
};

TEST_F(HistoryMergeTest, AnotherProcessesSnippetAppearsWithinASecond)
{
    Snippet *local = makeSnippet(QStringLiteral("mine"));
    ASSERT_TRUE(controller().save());
    // Left unsaved on purpose, to show that a merge keeps local edits.
    local->setPlainTextForPlainType(QStringLiteral("unsaved edit"));
    // Started before the child writes, so the child's commit is what wakes the merge.
    controller().startHistoryMerging();
    QSignalSpy merged(&controller(), &PersistenceController::remoteChangesMerged);

    QProcess writer;
    ASSERT_TRUE(runWriter(QStringLiteral("share"), QStringLiteral("fromshare"), writer));
    ASSERT_TRUE(writer.waitForFinished(15000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    QElapsedTimer clock;
    clock.start();
    // One second from the child's exit to the snippet being visible, measured again below with the
    // clock.
    ASSERT_TRUE(
        waitUntil([&] { return controller().snippetForAbbreviation(QStringLiteral("fromshare")) != nullptr; }, 1000));
    EXPECT_LE(clock.elapsed(), 1000);
    EXPECT_GE(merged.count(), 1);
    Snippet *shared = controller().snippetForAbbreviation(QStringLiteral("fromshare"));
    // The child writes "shared text " followed by the abbreviation it was given.
    EXPECT_EQ(shared->plainText(), QStringLiteral("shared text fromshare"));
    // The recount that the history hook schedules has run.
    EXPECT_TRUE(
        waitUntil([&] { return controller().publishedNumberOfSnippets(CategoryType::AllSnippets) == 2; }, 1000));
    EXPECT_EQ(local->plainText(), QStringLiteral("unsaved edit")) << "unsaved changes here win";
    EXPECT_TRUE(controller().context()->hasChanges());
}

// Another writer's commit wakes the store; nothing else does: no timer goes
// off again and again while the application is idle (a one-shot left by an
// earlier test may still go off once). Seeing that nothing repeats needs a
// span of time; a slower machine sees no repetition in it all the same.
TEST_F(HistoryMergeTest, AnIdleStoreWakesNobodyAndAnotherWritersCommitStillArrives)
{
    controller().startHistoryMerging();
    QCoreApplication::processEvents();

    QEventLoop idle;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &idle, &QEventLoop::quit);
    // Counts timer events per receiver through an application-wide filter, leaving out the timer
    // that ends the loop. It returns false, so every event is still delivered.
    struct TimerCount : QObject {
        const QTimer *own = nullptr;
        QHash<const QObject *, int> timersOf;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Timer && watched != own)
                ++timersOf[watched];
            return false;
        }
    } count;
    count.own = &end;
    QCoreApplication::instance()->installEventFilter(&count);
    end.start(1200);
    idle.exec();
    QCoreApplication::instance()->removeEventFilter(&count);
    // A receiver with more than one timer event in the 1.2 s span counts as a repeating timer.
    for (auto timer = count.timersOf.cbegin(); timer != count.timersOf.cend(); ++timer)
        EXPECT_LE(timer.value(), 1) << "a timer of " << timer.key()->metaObject()->className() << " repeats";

    // Written after the idle span, so the wake-up must come from the commit itself.
    writeAsShareTool(QStringLiteral("woken"));
    EXPECT_TRUE(
        waitUntil([&] { return controller().snippetForAbbreviation(QStringLiteral("woken")) != nullptr; }, 5000));
}

TEST_F(HistoryMergeTest, KillAfterSaveLosesNothing)
{
    // Opens the store before the child writes, so both use the same file.
    controller().context();
    QProcess writer;
    ASSERT_TRUE(runWriter(QStringLiteral("crash"), QStringLiteral("survivor"), writer));
    // If the child exits without printing, readLine returns nothing and the next assertion fails
    // rather than hanging.
    ASSERT_TRUE(waitUntil([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; }, 15000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("saved"));
    writer.kill(); // SIGKILL
    ASSERT_TRUE(writer.waitForFinished(5000));

    // Reads the store back from the file, so the snippet can only come from the killed child's
    // save.
    reopen();
    Snippet *survivor = controller().snippetForAbbreviation(QStringLiteral("survivor"));
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(survivor->plainText(), QStringLiteral("shared text survivor"));
}

TEST_F(HistoryMergeTest, OwnCommitsAreNotMergedAgain)
{
    makeSnippet(QStringLiteral("own"));
    ASSERT_TRUE(controller().save());
    // The own save is authored by the main app, so nothing comes back as remote.
    EXPECT_TRUE(controller().mergeRemoteChanges().isEmpty());
}

TEST_F(HistoryMergeTest, CommitJustBeforeAnOwnSaveIsStillMerged)
{
    controller().context();
    writeAsShareTool(QStringLiteral("between"));
    makeSnippet(QStringLiteral("own"));
    ASSERT_TRUE(controller().save());
    // The own save must not move the mark past the commit made just before it; that commit is
    // still merged once.
    EXPECT_EQ(controller().mergeRemoteChanges().size(), 1);
    EXPECT_NE(controller().snippetForAbbreviation(QStringLiteral("between")), nullptr);
}

TEST_F(HistoryMergeTest, LastMergedMarkIsKeptInTheSharedSuiteAcrossRestarts)
{
    controller().startHistoryMerging();
    writeAsShareTool(QStringLiteral("first"));
    // One merge both stores the mark and sets the value that later merges are compared against.
    ASSERT_EQ(controller().mergeRemoteChanges().size(), 1);
    const std::optional<qint64> mark = storedMark();
    ASSERT_TRUE(mark.has_value());
    EXPECT_GT(*mark, 0);

    reopen();
    QSignalSpy merged(&controller(), &PersistenceController::remoteChangesMerged);
    controller().startHistoryMerging();
    // After reopen the stored mark is read back, so the commit merged before the restart is not
    // merged again.
    EXPECT_TRUE(controller().mergeRemoteChanges().isEmpty()) << "nothing is merged twice";
    EXPECT_EQ(merged.count(), 0);
    EXPECT_EQ(storedMark(), mark);
    writeAsShareTool(QStringLiteral("second"));
    EXPECT_EQ(controller().mergeRemoteChanges().size(), 1);
    // The second merge moves the mark past the one kept before.
    EXPECT_GT(storedMark().value_or(0), *mark);
}

TEST_F(HistoryMergeTest, MarkBeyondTheStoresHistoryIsIgnored)
{
    controller().context();
    makeSnippet(QStringLiteral("own"));
    ASSERT_TRUE(controller().save());
    // The store file was replaced by an older backup since the mark was kept.
    SettingsController::sharedDefaults().setValue(
        PersistenceController::historyMarkKey(QString::fromLatin1(kMainAppAuthor)), 1000);
    reopen();
    controller().startHistoryMerging();
    writeAsShareTool(QStringLiteral("afterrestore"));
    // A mark beyond the store's history is ignored, so the new commit is still merged.
    EXPECT_EQ(controller().mergeRemoteChanges().size(), 1);
    EXPECT_NE(controller().snippetForAbbreviation(QStringLiteral("afterrestore")), nullptr);
}

} // namespace
