/*
 * Checks PreciseTimer against a table of cases. Each case starts, restarts or stops the timer,
 * then the event loop runs for 20 ms while the test counts timeout signals. A QElapsedTimer,
 * shared with the case, marks when the wait under test began, and the first firing must come no
 * earlier than the case's lower bound. Cases that sleep the thread block the event loop, so an
 * expiry can fall due before it is delivered.
 */
#include "platform/PreciseTimer.h"

#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What is done to the timer (`clock` restarted at its last start), how often
// it must fire, and not before how long after that start.
struct TimerCase {
    const char *name;
    std::function<void(PreciseTimer &, QElapsedTimer &)> act;
    int firings;
    std::chrono::microseconds notBefore;
};

// Lets googletest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TimerCase &c, std::ostream *os)
{
    *os << c.name;
}

class PreciseTimerCases : public ::testing::TestWithParam<TimerCase>
{};

TEST_P(PreciseTimerCases, firesOnceAndNeverEarly)
{
    PreciseTimer timer;
    QElapsedTimer clock;
    clock.start();
    int firings = 0;
    // -1 means "not yet fired", so only the first firing's time is kept; a second firing shows up
    // only in the count.
    qint64 firedAfterNs = -1;
    QObject::connect(&timer, &PreciseTimer::timeout, [&] {
        ++firings;
        if (firedAfterNs < 0)
            firedAfterNs = clock.nsecsElapsed();
    });
    GetParam().act(timer, clock);

    // Long past every deadline of the table, a later timer has fired.
    bool over = false;
    // 20 ms is well past the largest deadline in the table (5 ms), so by the time this shot runs
    // every expected firing has arrived, and any repeated firing has been counted too.
    QTimer::singleShot(20, [&over] { over = true; });
    ASSERT_TRUE(waitUntil([&over] { return over; }));
    EXPECT_EQ(firings, GetParam().firings);
    // A case that expects no firing leaves firedAfterNs at -1, so the lower bound is checked only
    // when a firing is expected.
    if (GetParam().firings > 0) {
        // Example: a bound of 3ms becomes 3000000 ns, compared with the nanoseconds the clock
        // showed at the first firing.
        EXPECT_GE(firedAfterNs, std::chrono::nanoseconds(GetParam().notBefore).count());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PreciseTimerCases,
    ::testing::Values(TimerCase{"aWaitFiresAtItsDeadline",
                                [](PreciseTimer &timer, QElapsedTimer &clock) {
                                    // Restarting the clock just before start measures the bound
                                    // from this start, not from the test's setup.
                                    clock.restart();
                                    timer.start(3ms);
                                },
                                1, 3ms},
                      TimerCase{"aZeroWaitFiresAtOnce", [](PreciseTimer &timer, QElapsedTimer &) { timer.start(0us); },
                                1, 0us},
                      // The first wait ran out while the event loop was busy: only the second counts.
                      TimerCase{"aRestartDropsAnExpiryNotYetSeen",
                                [](PreciseTimer &timer, QElapsedTimer &clock) {
                                    timer.start(1ms);
                                    // The clock restarts only after the sleep, so a leftover
                                    // firing from the 1 ms wait would arrive well before 5 ms. It
                                    // would fail both the count of 1 and the bound.
                                    std::this_thread::sleep_for(3ms);
                                    clock.restart();
                                    timer.start(5ms);
                                },
                                1, 5ms},
                      TimerCase{"aStoppedTimerNeverFires",
                                [](PreciseTimer &timer, QElapsedTimer &) {
                                    timer.start(1ms);
                                    std::this_thread::sleep_for(3ms);
                                    // The 1 ms expiry is already due but undelivered when stop
                                    // runs, and the expected count of 0 says it must still be
                                    // dropped.
                                    timer.stop();
                                },
                                0, 0us},
                      TimerCase{"aStartAfterAStopFires",
                                [](PreciseTimer &timer, QElapsedTimer &clock) {
                                    timer.start(1ms);
                                    // Stopped before its 1 ms could pass, then started again: only
                                    // the 2 ms wait may fire.
                                    timer.stop();
                                    clock.restart();
                                    timer.start(2ms);
                                },
                                1, 2ms}),
    [](const ::testing::TestParamInfo<TimerCase> &param) { return std::string(param.param.name); });

} // namespace
