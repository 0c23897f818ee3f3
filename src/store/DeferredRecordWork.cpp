#include "store/DeferredRecordWork.h"

#include "store/RecordPointer.h"

#include <algorithm>

DeferredRecordWork::DeferredRecordWork()
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DeferredRecordWork::runDueWork);
}

void DeferredRecordWork::schedule(QObject *owner, int delayMs, std::function<void()> work)
{
    add(nullptr, QPointer<QObject>(owner), delayMs, std::move(work));
}

void DeferredRecordWork::schedule(ManagedObject *owner, int delayMs, std::function<void()> work)
{
    add(nullptr, RecordPointer<ManagedObject>(owner), delayMs, std::move(work));
}

void DeferredRecordWork::scheduleOnce(const void *key, QObject *owner, int delayMs, std::function<void()> work)
{
    add(key, QPointer<QObject>(owner), delayMs, std::move(work));
}

void DeferredRecordWork::add(const void *key, Owner owner, int delayMs, std::function<void()> work)
{
    if (key && m_pendingKeys.contains(key))
        return;
    if (key)
        m_pendingKeys.insert(key);
    const qint64 due = m_clock.elapsed() + delayMs;
    // Most work has the same delay and so goes at the end.
    const auto position = std::upper_bound(m_pending.begin(), m_pending.end(), due,
                                           [](qint64 value, const Pending &each) { return value < each.dueMs; });
    m_pending.insert(position, Pending{due, key, std::move(owner), std::move(work)});
    armTimer();
}

void DeferredRecordWork::runDueWork()
{
    const qint64 now = m_clock.elapsed();
    // Work may schedule more work; only what is due now runs in this round.
    std::deque<Pending> due;
    while (!m_pending.empty() && m_pending.front().dueMs <= now) {
        due.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
    }
    // Thousands of pieces due at once (the titles of an import's snippets)
    // run a slice per turn of the event loop, so that the windows take input
    // meanwhile; the rest stay first in line.
    constexpr qint64 sliceMs = 50;
    QElapsedTimer slice;
    slice.start();
    auto next = due.begin();
    for (; next != due.end() && slice.elapsed() < sliceMs; ++next) {
        if (next->key)
            m_pendingKeys.remove(next->key);
        if (next->ownerIsThere())
            next->work();
        next->letGoOfOwner();
    }
    m_pending.insert(m_pending.begin(), std::make_move_iterator(next), std::make_move_iterator(due.end()));
    armTimer();
}

void DeferredRecordWork::armTimer()
{
    if (m_pending.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, m_pending.front().dueMs - m_clock.elapsed());
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(int(wait));
}
