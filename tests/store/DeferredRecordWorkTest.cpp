// Put-off record work runs once its delay has passed, in the order it falls
// due, never for an owner that is gone, and keyed work only once however
// often it was asked for meanwhile.
#include "store/DeferredRecordWork.h"

#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DeferredRecordWorkTest : public IsolatedTest
{};

TEST_F(DeferredRecordWorkTest, workRunsInDueOrderOnlyForOwnersStillThere)
{
    DeferredRecordWork &work = DeferredRecordWork::shared();
    QObject owner;
    auto gone = std::make_unique<QObject>();
    QStringList ran;
    work.schedule(&owner, 60, [&ran] { ran << QStringLiteral("late"); });
    work.schedule(&owner, 0, [&ran] { ran << QStringLiteral("early"); });
    work.schedule(gone.get(), 0, [&ran] { ran << QStringLiteral("gone"); });
    gone.reset();
    // Work scheduled by work runs in a later round, not the one that ran it.
    work.schedule(&owner, 10, [&ran, &work, &owner] {
        ran << QStringLiteral("middle");
        work.schedule(&owner, 0, [&ran] { ran << QStringLiteral("follow-up"); });
    });

    ASSERT_TRUE(waitUntil([&work] { return work.pendingCount() == 0; }));
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("early"), QStringLiteral("middle"), QStringLiteral("follow-up"),
                           QStringLiteral("late")}));
}

TEST_F(DeferredRecordWorkTest, keyedWorkAskedForManyTimesRunsOnceAndCanBeAskedForAgain)
{
    DeferredRecordWork &work = DeferredRecordWork::shared();
    QObject owner;
    const char key = 0;
    int runs = 0;
    for (int i = 0; i < 1000; ++i)
        work.scheduleOnce(&key, &owner, 5, [&runs] { ++runs; });
    EXPECT_EQ(work.pendingCount(), 1u);
    ASSERT_TRUE(waitUntil([&work] { return work.pendingCount() == 0; }));
    EXPECT_EQ(runs, 1);

    work.scheduleOnce(&key, &owner, 0, [&runs] { ++runs; });
    ASSERT_TRUE(waitUntil([&runs] { return runs == 2; }));
}

// Many pieces due at once run a slice per turn of the event loop: input
// waiting meanwhile is taken before the last of them.
TEST_F(DeferredRecordWorkTest, muchWorkDueAtOnceLetsTheEventLoopTurnInBetween)
{
    DeferredRecordWork &work = DeferredRecordWork::shared();
    QObject owner;
    int runs = 0;
    int runsWhenTheEventLoopTurned = -1;
    for (int i = 0; i < 1'000; ++i) {
        work.schedule(&owner, 0, [&] {
            if (runs++ == 0)
                QTimer::singleShot(0, &owner, [&] { runsWhenTheEventLoopTurned = runs; });
            // Some 400 ms in all: far more than one turn of the event loop should take.
            QElapsedTimer busy;
            busy.start();
            while (busy.nsecsElapsed() < 400'000) {
            }
        });
    }
    ASSERT_TRUE(waitUntil([&work] { return work.pendingCount() == 0; }, 30'000));
    EXPECT_EQ(runs, 1'000);
    EXPECT_GT(runsWhenTheEventLoopTurned, 0);
    EXPECT_LT(runsWhenTheEventLoopTurned, 1'000);
}

} // namespace
