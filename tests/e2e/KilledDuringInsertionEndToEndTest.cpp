// The running application killed (SIGKILL) at random moments of insertions,
// again and again: every next start after a kill during an insertion finds
// the user's clipboard back, the clipboard never holds the snippet, and the
// store keeps every snippet, undamaged.
#include "ApplicationTest.h"
#include "store/SqliteDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <signal.h>

namespace {

// 30 kills by default; ZS_KILL_ITERATIONS sets another number (fewer on a
// slow machine, many more to hunt a rare case).
int killCount()
{
    bool set = false;
    const int count = qEnvironmentVariableIntValue("ZS_KILL_ITERATIONS", &set);
    return set && count > 0 ? count : 30;
}

class KilledDuringInsertionTest : public ApplicationTest
{
protected:
    // Starts the application, waits until its keyboard monitor runs and the
    // target has the keyboard again.
    void start(RunningApplication &instance)
    {
        instance.start();
        ASSERT_TRUE(instance.waitForLine(kMonitorRuns)) << instance.log().toStdString();
        ASSERT_TRUE(activate(target));
    }

    // Whether the user's clipboard was kept on disk when the application was
    // killed: the snippet had replaced it and it was not back yet.
    bool clipboardKeptOnDisk() const
    {
        return QFile::exists(rootPath()
                             + QStringLiteral("/data/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel/"
                                              "clipboard-during-insertion"));
    }

    // Killed once the user's clipboard was back, and so held by the killed
    // process: X11 takes it along, as with any program. Never the snippet's
    // text is left there; the user copies again.
    void expectUserClipboardBackOrGone()
    {
        ASSERT_TRUE(pressKeys(QStringLiteral("shift")) && target.reportClipboard());
        if (target.clipboardText == kUserClipboard && target.clipboardImageBytes > 0)
            return;
        EXPECT_TRUE(target.clipboardText.isEmpty()) << "the clipboard holds \"" << target.clipboardText.toStdString();
        ASSERT_TRUE(target.copyToClipboard(kUserClipboard));
    }
};

TEST_F(KilledDuringInsertionTest, userClipboardAndStoreSurviveKillsAtRandomMoments)
{
    QList<std::pair<QString, QString>> snippets;
    for (int i = 0; i < 200; ++i)
        snippets.append({QStringLiteral("zk%1").arg(i), QStringLiteral("Snippet number %1").arg(i)});
    // Three parts with the delay between parts: kills land before the first,
    // between them, during the restore and after it.
    snippets.append({QStringLiteral("zsig"),
                     QStringLiteral("Kind%specialKey:value=space:specialKey%regards,"
                                    "%specialKey:value=space:specialKey%Ola")});
    storeSnippets(snippets);
    startTarget();

    QRandomGenerator random(615);
    const int kills = killCount();
    bool keptAtTheKill = false;
    for (int kill = 0; kill < kills; ++kill) {
        RunningApplication instance;
        ASSERT_NO_FATAL_FAILURE(start(instance));
        if (kill > 0) {
            if (keptAtTheKill)
                expectUserClipboardBack();
            else
                expectUserClipboardBackOrGone();
            if (HasFailure())
                FAIL() << "after kill " << kill << '\n' << instance.log().toStdString();
        }
        ASSERT_TRUE(typeKeys(QStringLiteral(" zsig ")));
        // The moment is what is tested: any time from the delimiter to a
        // while after the insertion ended.
        QTest::qWait(int(random.bounded(900)));
        ASSERT_EQ(::kill(static_cast<pid_t>(instance.processId()), SIGKILL), 0);
        ASSERT_TRUE(instance.waitForFinished());
        keptAtTheKill = clipboardKeptOnDisk();
    }

    RunningApplication last;
    ASSERT_NO_FATAL_FAILURE(start(last));
    if (keptAtTheKill)
        expectUserClipboardBack();
    else
        expectUserClipboardBackOrGone();
    ASSERT_TRUE(last.terminate()) << last.log().toStdString();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(storeFile()));
    auto check = db.prepare(QStringLiteral("PRAGMA integrity_check;"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.text(0), QStringLiteral("ok"));
    check.reset();
    db.close();
    EXPECT_EQ(PersistenceController::shared().allSnippets().size(), 201);
}

} // namespace
