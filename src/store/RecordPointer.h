#pragma once

#include "store/ManagedObject.h"

#include <atomic>
#include <utility>

// The cell that the weak references to one record share: it names the
// record until the record is destroyed, then null. Made at the record's
// first weak reference, so that records nobody refers to pay one pointer.
// Counted atomically: a copy of a weak reference may be made or dropped on
// any thread (a task that carries it), while the record itself lives and
// dies on the main thread.
class RecordLifeCell
{
public:
    explicit RecordLifeCell(ManagedObject *record)
        : m_record(record)
    {
    }

    ManagedObject *record() const { return m_record.load(std::memory_order_acquire); }
    void recordDestroyed() { m_record.store(nullptr, std::memory_order_release); }
    void retain() { m_references.fetch_add(1, std::memory_order_relaxed); }
    // No weak reference holds the cell, only the record: none can be made
    // now but through the record, on its own thread.
    bool isHeldByTheRecordAlone() const { return m_references.load(std::memory_order_acquire) == 1; }
    void release()
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    std::atomic<ManagedObject *> m_record;
    // The record holds one reference while it lives.
    std::atomic<int> m_references{1};
};

// A weak reference to a record: reads null once the record is destroyed (a
// deleted record is destroyed after the save that removes it, when another
// process's deletion is merged, or with its context).
template <typename Record> class RecordPointer
{
public:
    RecordPointer() = default;
    RecordPointer(Record *record)
        : m_cell(record ? static_cast<const ManagedObject *>(record)->lifeCell() : nullptr)
    {
        if (m_cell)
            m_cell->retain();
    }
    template <typename Other>
    requires std::is_convertible_v<Other *, Record *> RecordPointer(const RecordPointer<Other> &other)
        : m_cell(other.m_cell)
    {
        if (m_cell)
            m_cell->retain();
    }
    RecordPointer(const RecordPointer &other)
        : m_cell(other.m_cell)
    {
        if (m_cell)
            m_cell->retain();
    }
    RecordPointer(RecordPointer &&other) noexcept
        : m_cell(std::exchange(other.m_cell, nullptr))
    {
    }
    RecordPointer &operator=(const RecordPointer &other)
    {
        RecordPointer copy(other);
        std::swap(m_cell, copy.m_cell);
        return *this;
    }
    RecordPointer &operator=(RecordPointer &&other) noexcept
    {
        std::swap(m_cell, other.m_cell);
        return *this;
    }
    RecordPointer &operator=(Record *record) { return *this = RecordPointer(record); }
    ~RecordPointer()
    {
        if (m_cell)
            m_cell->release();
    }

    Record *data() const { return m_cell ? static_cast<Record *>(m_cell->record()) : nullptr; }
    Record *get() const { return data(); }
    operator Record *() const { return data(); }
    Record *operator->() const { return data(); }
    Record &operator*() const { return *data(); }
    bool isNull() const { return data() == nullptr; }
    void clear() { *this = RecordPointer(); }
    // As clear(); a record no other weak reference holds any more then lets
    // its cell go (on the record's thread only), so that records referred to
    // for a while (an import's thousands) keep none.
    void clearLettingTheCellGo()
    {
        const ManagedObject *record = data();
        clear();
        if (record)
            record->forgetUnsharedLifeCell();
    }

private:
    template <typename> friend class RecordPointer;

    RecordLifeCell *m_cell = nullptr;
};
