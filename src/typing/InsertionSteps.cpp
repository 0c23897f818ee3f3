/*
 * Runs an insertion's steps in order, each of which finishes, fails (ending the run), asks to run
 * again, or says it goes on later. Between steps the runner waits for the next step's delay, for
 * the target to read a paste, or both. pasteSent and pasteRead tell it when the paste key went out
 * and when it was read; resume continues after a step that said later. One generation counter ties
 * everything together: stop, runSteps and each timer bump it, so stale timer callbacks and a loop
 * whose step restarted or stopped the runner return without acting.
 */
#include "typing/InsertionSteps.h"

#include "platform/Log.h"
#include "platform/PreciseTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

InsertionStepRunner::InsertionStepRunner(QObject *parent)
    : QObject(parent)
{
}

void InsertionStepRunner::run(std::deque<InsertionStep> steps)
{
    // Any earlier run's timer, queue and paste state are dropped before the new steps are taken.
    stop();
    m_steps = std::move(steps);
    if (!m_steps.empty() && !waitBeforeNext())
        runSteps();
}

// Only extends the queue: nothing starts here, so steps appended to an idle runner wait for run or
// resume.
void InsertionStepRunner::append(std::deque<InsertionStep> steps)
{
    for (InsertionStep &step : steps)
        m_steps.push_back(std::move(step));
}

void InsertionStepRunner::stop()
{
    ++m_generation;
    if (m_timer)
        m_timer->deleteLater();
    m_steps.clear();
    m_awaitingRead = false;
    m_read = false;
    m_graceRunning = false;
    m_readTimedOut = false;
    m_readEndsTheDelay = false;
    m_stepGoesOn = false;
}

void InsertionStepRunner::resume()
{
    // Only a run paused by a step that answered later goes on, and exchange clears that flag, so a
    // second resume does nothing.
    if (!std::exchange(m_stepGoesOn, false) || m_steps.empty())
        return;
    if (!waitBeforeNext())
        runSteps();
}

void InsertionStepRunner::pasteSent()
{
    m_awaitingRead = true;
    m_read = false;
}

void InsertionStepRunner::pasteRead()
{
    // A read with no paste pending is ignored.
    if (!m_awaitingRead)
        return;
    m_read = true;
    // The delay has passed (or need not) and the target has read the paste: go on now.
    if (std::exchange(m_graceRunning, false) || std::exchange(m_readEndsTheDelay, false))
        runSteps();
}

void InsertionStepRunner::runSteps()
{
    // The loop keeps its own generation: a step that calls stop or run, or starts a timer, changes
    // m_generation and the check below returns.
    const quint64 generation = ++m_generation;
    if (m_timer)
        m_timer->deleteLater();
    m_graceRunning = false;
    m_readEndsTheDelay = false;
    while (!m_steps.empty()) {
        // Taken off the list first: the step may stop the insertion, which empties it.
        InsertionStep step = std::move(m_steps.front());
        m_steps.pop_front();
        const StepResult result = step.run();
        if (result == StepResult::failed)
            Log::debug(QStringLiteral("The insertion stopped at the step \"%1\".").arg(QLatin1String(step.name)));
        if (generation != m_generation)
            return; // the step ended the insertion, or started other steps
        if (result == StepResult::failed) {
            stop();
            return;
        }
        if (result == StepResult::later) {
            m_stepGoesOn = true;
            return;
        }
        if (result == StepResult::retry) {
            m_steps.push_front(std::move(step));
            // The retried step goes back to the front and runs after zero delay; if a paste is
            // still unread, it first waits out the grace period.
            scheduleNext(0, true);
            return;
        }
        if (step.afterPasteRead) {
            // The paste it waited for has been seen (or given up on).
            m_awaitingRead = false;
            m_readTimedOut = false;
        }
        if (m_steps.empty())
            return;
        if (waitBeforeNext())
            return;
    }
}

bool InsertionStepRunner::waitBeforeNext()
{
    const InsertionStep &next = m_steps.front();
    if (!next.delay && !next.afterPasteRead)
        return false;
    // A step the read itself ends skips waiting when no paste is pending or it has been read
    // already.
    if (next.afterPasteRead && next.readEndsTheDelay && (!m_awaitingRead || m_read))
        return false;
    scheduleNext(next.delay ? next.delay() : 0, next.afterPasteRead);
    m_readEndsTheDelay = next.afterPasteRead && next.readEndsTheDelay;
    return true;
}

void InsertionStepRunner::scheduleNext(double seconds, bool afterPasteRead)
{
    // The waits between steps are the typing road's own: no coarse timer slack on top.
    const auto wait = std::chrono::microseconds(std::llround(std::max(seconds, 0.0) * 1e6));
    startTimer(wait, [this, afterPasteRead] {
        // After the delay, for example 0.05 s scheduled as 50000 µs, the runner goes on unless a
        // paste is still unread. In that case it waits kReadGraceMs more and then goes on anyway,
        // noting the timeout.
        if (!afterPasteRead || !m_awaitingRead || m_read) {
            runSteps();
            return;
        }
        m_graceRunning = true;
        startTimer(std::chrono::milliseconds(kReadGraceMs), [this] {
            m_graceRunning = false;
            m_readTimedOut = true;
            runSteps();
        });
    });
}

void InsertionStepRunner::startTimer(std::chrono::microseconds wait, std::function<void()> then)
{
    // Each timer takes a new generation, so the grace timer started inside the first timer's
    // callback replaces it. The old timer is released with deleteLater because it may be the one
    // firing now.
    const quint64 generation = ++m_generation;
    if (m_timer)
        m_timer->deleteLater();
    auto *timer = new PreciseTimer(this);
    connect(timer, &PreciseTimer::timeout, this, [this, timer, generation, then = std::move(then)] {
        timer->deleteLater();
        if (generation == m_generation)
            then();
    });
    m_timer = timer;
    timer->start(wait);
}
