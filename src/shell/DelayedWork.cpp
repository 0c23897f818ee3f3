/*
 * schedule hands work to the installed scheduler when one is set, otherwise to QTimer::singleShot;
 * the setter swaps that one function-local static.
 */
#include "shell/DelayedWork.h"

#include <QTimer>

namespace DelayedWork {
namespace {

Scheduler &installedScheduler()
{
    static Scheduler scheduler;
    return scheduler;
}

} // namespace

void schedule(int milliseconds, QObject *context, std::function<void()> work)
{
    // An empty std::function tests false.
    if (installedScheduler()) {
        installedScheduler()(milliseconds, context, std::move(work));
        return;
    }
    QTimer::singleShot(milliseconds, context, std::move(work));
}

void setSchedulerForTesting(Scheduler scheduler)
{
    installedScheduler() = std::move(scheduler);
}

} // namespace DelayedWork
