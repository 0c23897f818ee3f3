#include "StoreTestSupport.h"

#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

namespace {

class HistoryMergeTest : public StoreTest
{
protected:
    bool runWriter(const QString &mode, const QString &abbreviation, QProcess &process)
    {
        process.start(QStringLiteral(STORE_WRITER), {mode, abbreviation});
        return process.waitForStarted(5000);
    }
};

TEST_F(HistoryMergeTest, AnotherProcessesSnippetAppearsWithinASecond)
{
    HSSnippet *local = makeSnippet(QStringLiteral("mine"));
    ASSERT_TRUE(controller().save());
    local->setPlainTextForPlainType(QStringLiteral("unsaved edit"));
    controller().startHistoryMerging();
    QSignalSpy merged(&controller(), &PersistenceController::remoteChangesMerged);

    QProcess writer;
    ASSERT_TRUE(runWriter(QStringLiteral("share"), QStringLiteral("fromshare"), writer));
    ASSERT_TRUE(writer.waitForFinished(15000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return controller().snippetForAbbreviation(QStringLiteral("fromshare")) != nullptr; },
                          1000));
    EXPECT_LE(clock.elapsed(), 1000);
    EXPECT_GE(merged.count(), 1);
    HSSnippet *shared = controller().snippetForAbbreviation(QStringLiteral("fromshare"));
    EXPECT_EQ(shared->plainText(), QStringLiteral("shared text fromshare"));
    // The recount that the history hook schedules has run.
    EXPECT_TRUE(waitUntil([&] { return controller().publishedNumberOfSnippets(CategoryType::AllSnippets) == 2; }, 1000));
    EXPECT_EQ(local->plainText(), QStringLiteral("unsaved edit")) << "unsaved changes here win";
    EXPECT_TRUE(controller().context()->hasChanges());
}

TEST_F(HistoryMergeTest, KillAfterSaveLosesNothing)
{
    controller().context();
    QProcess writer;
    ASSERT_TRUE(runWriter(QStringLiteral("crash"), QStringLiteral("survivor"), writer));
    ASSERT_TRUE(waitUntil([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; }, 15000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("saved"));
    writer.kill(); // SIGKILL
    ASSERT_TRUE(writer.waitForFinished(5000));

    reopen();
    HSSnippet *survivor = controller().snippetForAbbreviation(QStringLiteral("survivor"));
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(survivor->plainText(), QStringLiteral("shared text survivor"));
}

TEST_F(HistoryMergeTest, OwnCommitsAreNotMergedAgain)
{
    makeSnippet(QStringLiteral("own"));
    ASSERT_TRUE(controller().save());
    EXPECT_TRUE(controller().mergeRemoteChanges().isEmpty());
}

} // namespace
