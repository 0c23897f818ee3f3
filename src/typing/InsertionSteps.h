#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>

// How a step of an insertion ended.
enum class StepResult {
    // Go on with the next step.
    done,
    // The step sent its paste again: it runs once more when the target has read it.
    retry,
    // The insertion has stopped (the step ended it the way it must end); nothing more runs.
    failed,
    // The step's work goes on away from the GUI thread: the next step waits for `resume`.
    later,
};

// One step of an insertion (delete the abbreviation, put a part on the
// clipboard, paste it, press a key, move the cursor, restore the clipboard),
// and what it waits for before it runs.
struct InsertionStep {
    // What the step does, for the reader of a list of steps and the debug log.
    const char *name = "";
    // Seconds to wait before the step, read when the step comes up; unset
    // runs the step right after the one before it.
    std::function<double()> delay;
    // The step also waits until the target window has read the last paste,
    // at most the read grace time past its delay.
    bool afterPasteRead = false;
    std::function<StepResult()> run;
    // With afterPasteRead: the read ends the wait, however much of the
    // delay is left (the delay then only lengthens the wait for the read).
    bool readEndsTheDelay = false;
};

// Runs the steps of an insertion in order on the GUI thread. A step that
// waits starts from a one-shot timer, or, when it waits for the target to
// read a paste, from the clipboard's "data fetched" answer (`pasteRead`) or
// the grace timer when that never comes; nothing polls.
class InsertionStepRunner : public QObject
{
    Q_OBJECT

public:
    // How long a step waits past its delay for the target to read a paste.
    static constexpr int kReadGraceMs = 1000;

    explicit InsertionStepRunner(QObject *parent = nullptr);

    // Runs `steps` from the first; steps of an earlier list are dropped.
    void run(std::deque<InsertionStep> steps);
    // Adds steps after the last one (how an insertion ends, decided by its last step).
    void append(std::deque<InsertionStep> steps);
    // Drops every step still to run, and the paste being waited for.
    void stop();
    // The step that ended `later` has finished its work: the steps go on.
    void resume();

    // The paste key went out: the next step that waits for a read waits for this paste.
    void pasteSent();
    // The target has read the clipboard: a step waiting for it starts now,
    // or when its delay has passed.
    void pasteRead();
    // A paste went out that no step has seen read yet.
    bool awaitsPasteRead() const { return m_awaitingRead; }
    // The last paste has been read by the target.
    bool lastPasteWasRead() const { return m_read; }
    // The step running now waited the whole grace time for a read that never came.
    bool readTimedOut() const { return m_readTimedOut; }

private:
    void runSteps();
    // Starts the wait before the next step, when it has one; false when it runs at once.
    bool waitBeforeNext();
    void scheduleNext(double seconds, bool afterPasteRead);
    // Runs `then` at `wait`'s deadline, unless the runner moved on meanwhile.
    void startTimer(std::chrono::microseconds wait, std::function<void()> then);

    std::deque<InsertionStep> m_steps;
    // The step waited for runs as soon as the paste is read, its delay or not.
    bool m_readEndsTheDelay = false;
    // Every run, stop and timer start moves it on: a timer or a step loop
    // of an earlier moment sees it changed and does nothing.
    quint64 m_generation = 0;
    QPointer<QObject> m_timer;
    bool m_awaitingRead = false;
    bool m_read = false;
    bool m_graceRunning = false;
    bool m_readTimedOut = false;
    // A step ended `later` and its work is not finished yet.
    bool m_stepGoesOn = false;
};
