#pragma once

#include "store/EntityDescription.h"
#include "store/RecordValues.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <memory>
#include <vector>

class ManagedObjectContext;
class RecordLifeCell;
template <typename Record> class RecordPointer;

// A record of the object store: the values of one row, with change tracking.
// Records are made and owned by their context; hold them in a RecordPointer
// when they may be deleted meanwhile (a deleted record is destroyed after the
// save that removes it, or when another process's deletion is merged).
//
// Values are kept in their column form (see ObjectStore); the record classes
// give them their types. "With change notification" means through
// setValueNotifying(), after which the context sends recordValueChanged(this, key).
//
// Records are not QObjects: tens of thousands are held at once, and their
// observers follow them through the context's signals (see RecordObservers.h).
class ManagedObject
{
public:
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;
    virtual ~ManagedObject();

    EntityKind entityKind() const { return m_entity; }
    const EntityDescription &entity() const { return entityDescription(m_entity); }
    ManagedObjectContext *managedObjectContext() const { return m_context; }

    // 0 until the record's first save.
    qint64 primaryKey() const { return m_primaryKey; }
    // Stable order of records in the store: primary-key order, then insertion order.
    quint64 storeOrder() const { return m_order; }
    // "x-zorvan-scrivel://<Entity>/<primary key>", for drag and drop; empty before the first save.
    QString objectURI() const;

    bool isInserted() const { return m_inserted; }
    bool isDeleted() const { return m_deleted; }
    bool hasChanges() const { return m_inserted || m_deleted || m_dirty != 0; }
    // The names of the attributes and relationships changed since the last save.
    QStringList changedKeys() const;

    QVariant primitiveValue(int index) const;
    // Whether the value is held in memory now: a blob or long text that is
    // not is read from the file when used.
    bool holdsValueInMemory(int index) const { return m_inMemory & (1u << index); }
    // Whether the value is set; a blob read from the file for the answer is not kept.
    bool hasStoredValue(int index) const;
    // Fast reads for hot loops (counts, lookups): no copy, no conversion.
    bool hasValue(int index) const;
    qint64 integerValue(int index) const;
    // Whether a text attribute's value is `text`, without a copy of it.
    bool textValueEquals(int index, QStringView text) const { return m_values.textEquals(index, text); }
    // Stores without notification (still tracked for the save).
    void setPrimitiveValue(int index, const QVariant &value);
    // Stores with change notification: recordValueChanged(this, key) follows.
    void setValueNotifying(int index, const QVariant &value);

    // Access by attribute name, for generic code (duplicates, validated keys).
    QVariant value(const QString &key) const;

    ManagedObject *toOne(int index) const;
    void setToOne(int index, ManagedObject *target);
    QList<ManagedObject *> toMany(int relationIndex) const;
    void setToMany(int relationIndex, const QList<ManagedObject *> &targets);
    // The same, typed as the target's record class.
    template <typename Record> QList<Record *> toManyRecords(int relationIndex) const
    {
        QList<Record *> records;
        for (ManagedObject *object : toManyTargets(relationIndex))
            records << static_cast<Record *>(object);
        return records;
    }
    template <typename Record> void setToManyRecords(int relationIndex, const QList<Record *> &targets)
    {
        setToMany(relationIndex, QList<ManagedObject *>(targets.begin(), targets.end()));
    }

    QDateTime dateValue(int index) const;
    void setDateNotifying(int index, const QDateTime &date);

    // Tells the record's observers that an attribute changed (recordValueChanged).
    void notifyValueChanged(const QString &key);
    // Tells the record's observers to read it again (recordObjectChanged).
    void notifyObjectChanged();

protected:
    explicit ManagedObject(EntityKind entity);

    // Called by the context once the record is registered.
    virtual void awakeFromInsert() {}
    virtual void awakeFromFetch() {}
    // A value changed by any path (setter, merge); the old value is given.
    virtual void primitiveValueDidChange(int index, const QVariant &oldValue);
    // The record is about to be removed from its context for good.
    virtual void willBeRemoved() {}

private:
    friend class ManagedObjectContext;
    template <typename> friend class RecordPointer;

    // The cell that weak references share, made at the first.
    RecordLifeCell *lifeCell() const;
    // Lets the cell go when no weak reference holds it any more (the
    // record's thread only); see RecordPointer::clearLettingTheCellGo.
    void forgetUnsharedLifeCell() const;

    void storeValue(int index, const QVariant &value, bool markDirty);
    const QList<ManagedObject *> &toManyTargets(int relationIndex) const;
    QList<ManagedObject *> &toManyTargetsToChange(int relationIndex);
    void loadBlobIfNeeded(int index) const;
    bool isReadWhenUsed(int index) const { return entity().attributes[size_t(index)].kind == AttributeKind::LongText; }
    // Forgets a value that the file holds, to be read from it when next used.
    void leaveInFile(int index);

    // Tens of thousands of records are held at once: the members are laid
    // out without padding between them.
    ManagedObjectContext *m_context = nullptr;
    mutable RecordLifeCell *m_lifeCell = nullptr;
    qint64 m_primaryKey = 0;
    quint64 m_order = 0; // store order: primary key order, then insertion order
    // A long text is here only while it is unsaved (or newly inserted); a
    // blob once read, until a save writes it.
    mutable RecordValues m_values;
    // One list per to-many relationship, made when the first gets a target:
    // most records have none.
    std::unique_ptr<QList<ManagedObject *>[]> m_toMany;
    quint32 m_dirty = 0;
    // The attributes whose current value is in m_values (blobs and long texts may not be).
    mutable quint32 m_inMemory = 0;
    EntityKind m_entity;
    bool m_inserted = false;
    bool m_deleted = false;
};

// `record` as a record of class `Record` when it is one, else null (a checked downcast).
template <typename Record> Record *recordCast(ManagedObject *record)
{
    return record && record->entityKind() == Record::kEntity ? static_cast<Record *>(record) : nullptr;
}

Q_DECLARE_METATYPE(ManagedObject *)
