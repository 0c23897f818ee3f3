#pragma once

#include "platform/SharedInstance.h"
#include "store/RecordPointer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <deque>
#include <functional>
#include <variant>

// Work that records put off for a moment (a new snippet's first text, a
// title made from a changed text, the counts after a type change), run from
// one timer in the order it falls due. An import that makes thousands of
// records at once then needs no timer per record. Main thread only.
class DeferredRecordWork : public QObject
{
    Q_OBJECT

public:
    static DeferredRecordWork &shared() { return SharedInstance<DeferredRecordWork>::get(); }

    // Runs `work` `delayMs` from now, unless `owner` is gone by then.
    void schedule(QObject *owner, int delayMs, std::function<void()> work);
    void schedule(ManagedObject *owner, int delayMs, std::function<void()> work);
    // As `schedule`, but work already waiting under `key` is not asked for again.
    void scheduleOnce(const void *key, QObject *owner, int delayMs, std::function<void()> work);
    // How many pieces of work wait (tests).
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    friend class SharedInstance<DeferredRecordWork>;
    DeferredRecordWork();

    using Owner = std::variant<QPointer<QObject>, RecordPointer<ManagedObject>>;
    struct Pending {
        qint64 dueMs;
        const void *key;
        Owner owner;
        std::function<void()> work;
        bool ownerIsThere() const
        {
            return std::visit([](const auto &held) { return !held.isNull(); }, owner);
        }
        void letGoOfOwner()
        {
            if (auto *record = std::get_if<RecordPointer<ManagedObject>>(&owner))
                record->clearLettingTheCellGo();
        }
    };
    void add(const void *key, Owner owner, int delayMs, std::function<void()> work);
    void runDueWork();
    void armTimer();

    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<Pending> m_pending;
    QSet<const void *> m_pendingKeys;
};
