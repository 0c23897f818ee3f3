#pragma once

#include <QObject>

#include <functional>

// One-shot delayed work on the main thread (the launch steps that wait).
// Tests replace the scheduler to run the steps without waiting.
namespace DelayedWork {

using Scheduler = std::function<void(int milliseconds, QObject *context, std::function<void()> work)>;

// Runs `work` after `milliseconds` in the thread of `context`, unless
// `context` is gone by then.
void schedule(int milliseconds, QObject *context, std::function<void()> work);

// Replaces the scheduler; an empty one restores the timer.
void setSchedulerForTesting(Scheduler scheduler);

} // namespace DelayedWork
