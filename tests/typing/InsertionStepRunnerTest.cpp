/*
 * Tests how InsertionStepRunner works through a list of steps. step() wraps a step's work so that
 * it first appends its name to `trace`, and a step without work reports done. Parameterized cases
 * check lists whose steps don't wait: the run is over when run() returns, and a timer turn adds
 * nothing. The fixture tests cover a step that waits for its paste to be read, a retry that needs
 * a second read, and a read that no step waits for.
 */
#include "support/TestEnvironment.h"
#include "typing/InsertionSteps.h"

#include <QStringList>
#include <QTimer>

#include <functional>

namespace {

// A list of steps that write what they do into `trace`.
class StepRunnerTest : public ::testing::Test
{
public:
    // afterPasteRead makes the step wait for pasteRead() after a paste; delay, when given, makes
    // it wait for a timer before running.
    InsertionStep step(const char *name, std::function<StepResult()> run = {}, bool afterPasteRead = false,
                       std::function<double()> delay = {})
    {
        return {name, std::move(delay), afterPasteRead, [this, name, run = std::move(run)] {
                    trace << QString::fromLatin1(name);
                    return run ? run() : StepResult::done;
                }};
    }

protected:
    // Lets every timer that is due now fire.
    static void letDueTimersFire()
    {
        // Queues a zero-delay timer of its own and spins the event loop until it fires, giving
        // timers that were already due their turn.
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        ASSERT_TRUE(waitUntil([&fired] { return fired; }));
    }

    InsertionStepRunner runner;
    QStringList trace;
};

// What runs of a list whose steps don't wait: it stops where a step fails or
// where a step ends the insertion from inside (stop, or another list).
struct ImmediateCase {
    const char *name;
    // The factory gets the test and the runner, so a step can call stop(), run() or append() on
    // the runner that is running it.
    std::function<std::deque<InsertionStep>(StepRunnerTest &, InsertionStepRunner &)> steps;
    QStringList expected;
};

class StepRunnerCases : public StepRunnerTest, public ::testing::WithParamInterface<ImmediateCase>
{};

void PrintTo(const ImmediateCase &c, std::ostream *os)
{
    *os << c.name;
}

TEST_P(StepRunnerCases, runsUntilAStepEndsTheInsertion)
{
    // run() is given steps that don't wait, so they all run before it returns, and the trace can
    // be checked at once.
    runner.run(GetParam().steps(*this, runner));
    EXPECT_EQ(trace, GetParam().expected);
    // Checking again after a timer turn shows that no step was left on a timer to run later.
    letDueTimersFire();
    EXPECT_EQ(trace, GetParam().expected) << "nothing of the list runs later";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StepRunnerCases,
    ::testing::Values(
        ImmediateCase{"inOrder",
                      [](StepRunnerTest &test, InsertionStepRunner &) {
                          return std::deque<InsertionStep>{test.step("delete"), test.step("write"), test.step("paste")};
                      },
                      {QStringLiteral("delete"), QStringLiteral("write"), QStringLiteral("paste")}},
        ImmediateCase{"aFailedStepIsTheLast",
                      [](StepRunnerTest &test, InsertionStepRunner &) {
                          return std::deque<InsertionStep>{
                              test.step("delete"), test.step("refused key", [] { return StepResult::failed; }),
                              test.step("paste"), test.step("restore", {}, false, [] { return 0.0; })};
                      },
                      {QStringLiteral("delete"), QStringLiteral("refused key")}},
        ImmediateCase{"aStepThatStopsTheInsertionIsTheLast",
                      [](StepRunnerTest &test, InsertionStepRunner &runner) {
                          return std::deque<InsertionStep>{test.step("window changed",
                                                                     [&runner] {
                                                                         // stop() called from inside a step ends the list
                                                                         // right after that step returns.
                                                                         runner.stop();
                                                                         return StepResult::done;
                                                                     }),
                                                           test.step("paste")};
                      },
                      {QStringLiteral("window changed")}},
        ImmediateCase{"aStepThatStartsOtherStepsLeavesItsOwnList",
                      [](StepRunnerTest &test, InsertionStepRunner &runner) {
                          return std::deque<InsertionStep>{test.step("generate",
                                                                     [&test, &runner] {
                                                                         // Its paste waits for a read that doesn't come
                                                                         // here.
                                                                         runner.run(
                                                                             {test.step("answer pasted",
                                                                                        [&runner] {
                                                                                            runner.pasteSent();
                                                                                            return StepResult::done;
                                                                                        }),
                                                                              test.step("answer read", {}, true)});
                                                                         return StepResult::done;
                                                                     }),
                                                           test.step("old list's paste")};
                      },
                      {QStringLiteral("generate"), QStringLiteral("answer pasted")}},
        ImmediateCase{"stepsAppendedByTheLastOneRunAfterIt",
                      [](StepRunnerTest &test, InsertionStepRunner &runner) {
                          return std::deque<InsertionStep>{test.step("finish", [&test, &runner] {
                              // A step can append to its own list while it runs, and the appended
                              // step still runs even though the list seemed finished.
                              runner.append({test.step("restore")});
                              return StepResult::done;
                          })};
                      },
                      {QStringLiteral("finish"), QStringLiteral("restore")}}),
    [](const ::testing::TestParamInfo<ImmediateCase> &param) { return std::string(param.param.name); });

TEST_F(StepRunnerTest, aStepWaitingForTheReadStartsFromTheReadItself)
{
    // The action waits for a zero delay and for the paste read. After the timer has fired, only
    // the read is missing.
    runner.run({step("paste",
                     [this] {
                         runner.pasteSent();
                         return StepResult::done;
                     }),
                step("action", {}, true, [] { return 0.0; })});
    letDueTimersFire();
    // The delay is over, the paste not read: the step waits.
    EXPECT_EQ(trace, QStringList{QStringLiteral("paste")});
    EXPECT_TRUE(runner.awaitsPasteRead());

    // pasteRead() runs the waiting step at once, inside the call, with no timer turn.
    runner.pasteRead();
    EXPECT_EQ(trace, (QStringList{QStringLiteral("paste"), QStringLiteral("action")}));
    EXPECT_FALSE(runner.awaitsPasteRead());
    EXPECT_FALSE(runner.readTimedOut());
}

// A step that sends a new paste and returns retry runs again only after that second paste is read;
// the steps behind it wait until then.
TEST_F(StepRunnerTest, aRetriedStepRunsAgainOnceItsNewPasteIsRead)
{
    int confirmations = 0;
    runner.run({step("paste",
                     [this] {
                         runner.pasteSent();
                         return StepResult::done;
                     }),
                step(
                    "confirm",
                    [this, &confirmations] {
                        // A key landed ahead of the first paste: it goes again.
                        if (++confirmations == 1) {
                            runner.pasteSent();
                            return StepResult::retry;
                        }
                        return StepResult::done;
                    },
                    true),
                step("restore")});
    letDueTimersFire();
    runner.pasteRead();
    EXPECT_EQ(trace, (QStringList{QStringLiteral("paste"), QStringLiteral("confirm")}));

    letDueTimersFire();
    // A timer turn alone does not rerun the retried step; it needs the read of the paste it sent.
    EXPECT_EQ(confirmations, 1) << "the second paste isn't read yet";
    runner.pasteRead();
    EXPECT_EQ(trace,
              (QStringList{QStringLiteral("paste"), QStringLiteral("confirm"), QStringLiteral("confirm"),
                           QStringLiteral("restore")}));
}

TEST_F(StepRunnerTest, aReadThatNobodyWaitsForStartsNothing)
{
    // No step has called pasteSent(), and "paste" waits only for its timer, so the read below
    // finds no step waiting for it.
    runner.run({step("write"), step("paste", {}, false, [] { return 0.0; })});
    runner.pasteRead();
    EXPECT_EQ(trace, QStringList{QStringLiteral("write")});
    // A read that arrives while no paste is outstanding is not recorded as the last paste having
    // been read.
    EXPECT_FALSE(runner.lastPasteWasRead());
    // "paste" still runs, later, once its zero-delay timer fires.
    EXPECT_TRUE(waitUntil([this] { return trace.size() == 2; }));
}

} // namespace
