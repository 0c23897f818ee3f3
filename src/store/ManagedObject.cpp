/*
 * Holds one stored record's attribute values by index and tracks them with two bit masks.
 * m_inMemory marks which values are loaded, and m_dirty marks changed attributes and, through
 * toManyBit, changed to-many relations. Values marked read-when-used are fetched from the context
 * on each read unless set in memory. Other unloaded values are loaded once, on first use. Every
 * change passes through storeValue or setToMany, which inform the context, and the notifying
 * setters also emit recordValueChanged by key name.
 */
#include "store/ManagedObject.h"

#include "store/ManagedObjectContext.h"
#include "store/RecordPointer.h"

ManagedObject::ManagedObject(EntityKind entity)
    : m_values(entityDescription(entity))
    , m_entity(entity)
{
    // All bits are set, so a new record treats every value as present and never asks the file for
    // one.
    m_inMemory = ~quint32(0);
}

ManagedObject::~ManagedObject()
{
    // The life cell may outlive the record, so it is told that the record is gone before the
    // record drops its own hold.
    if (m_lifeCell) {
        m_lifeCell->recordDestroyed();
        m_lifeCell->release();
    }
}

RecordLifeCell *ManagedObject::lifeCell() const
{
    // Created lazily, even from const code, and owned by the record until forgetUnsharedLifeCell
    // or destruction.
    if (!m_lifeCell)
        m_lifeCell = new RecordLifeCell(const_cast<ManagedObject *>(this));
    return m_lifeCell;
}

void ManagedObject::forgetUnsharedLifeCell() const
{
    // The cell is dropped only when no one but the record holds it.
    if (m_lifeCell && m_lifeCell->isHeldByTheRecordAlone()) {
        m_lifeCell->release();
        m_lifeCell = nullptr;
    }
}

void ManagedObject::notifyValueChanged(const QString &key)
{
    if (m_context)
        Q_EMIT m_context->recordValueChanged(this, key);
}

void ManagedObject::notifyObjectChanged()
{
    if (m_context)
        Q_EMIT m_context->recordObjectChanged(this);
}

// A record with primary key 0 has no URI. Otherwise the URI is the scheme, then the entity name,
// then the key; key 42 of App ends in "/App/42".
QString ManagedObject::objectURI() const
{
    if (m_primaryKey == 0)
        return {};
    return QStringLiteral("x-zorvan-scrivel://%1/%2").arg(QLatin1String(entity().name)).arg(m_primaryKey);
}

// Attribute i is bit i, and to-many relations use their own bits. For example, with attributes a,
// b, c and m_dirty 0b101, the result is a and c.
QStringList ManagedObject::changedKeys() const
{
    QStringList keys;
    const EntityDescription &description = entity();
    for (size_t i = 0; i < description.attributes.size(); ++i) {
        if (m_dirty & (1u << i))
            keys << QLatin1String(description.attributes[i].name);
    }
    for (size_t i = 0; i < description.toMany.size(); ++i) {
        if (m_dirty & (1u << description.toManyBit(int(i))))
            keys << QLatin1String(description.toMany[i].name);
    }
    return keys;
}

void ManagedObject::loadBlobIfNeeded(int index) const
{
    // Values already loaded, or read-when-used ones, are never cached here.
    if ((m_inMemory & (1u << index)) || isReadWhenUsed(index))
        return;
    // The bit is set even without a context, so a detached record keeps an empty value and never
    // tries again.
    m_inMemory |= 1u << index;
    if (m_context)
        m_values.setValue(index, m_context->storedValue(this, index));
}

void ManagedObject::leaveInFile(int index)
{
    // Clearing the bit makes the next read go back to the context.
    m_inMemory &= ~(1u << index);
    m_values.setValue(index, QVariant());
}

QVariant ManagedObject::primitiveValue(int index) const
{
    // A read-when-used value that hasn't been set in memory is fetched from the context on every
    // call and not kept.
    if (!(m_inMemory & (1u << index)) && isReadWhenUsed(index))
        return m_context ? m_context->storedValue(this, index) : QVariant();
    loadBlobIfNeeded(index);
    return m_values.value(index);
}

bool ManagedObject::hasValue(int index) const
{
    if (!(m_inMemory & (1u << index)) && isReadWhenUsed(index))
        return primitiveValue(index).isValid();
    loadBlobIfNeeded(index);
    return !m_values.isNull(index);
}

bool ManagedObject::hasStoredValue(int index) const
{
    // Only an unloaded value that isn't read-when-used, and has a context, is checked in the file.
    // It is checked without being loaded.
    if ((m_inMemory & (1u << index)) || isReadWhenUsed(index) || !m_context)
        return hasValue(index);
    return m_context->storedValue(this, index).isValid();
}

qint64 ManagedObject::integerValue(int index) const
{
    // Reads m_values directly and loads nothing, so it fits only values already in memory.
    return m_values.integer(index);
}

void ManagedObject::setPrimitiveValue(int index, const QVariant &value)
{
    // Marks the record dirty and informs the context like the notifying setter does, but emits no
    // recordValueChanged.
    storeValue(index, value, true);
}

void ManagedObject::setValueNotifying(int index, const QVariant &value)
{
    storeValue(index, value, true);
    notifyValueChanged(QLatin1String(entity().attributes[size_t(index)].name));
}

void ManagedObject::storeValue(int index, const QVariant &value, bool markDirty)
{
    // A long text's former value is not read from the file for this: it goes to no observer.
    loadBlobIfNeeded(index);
    // Setting the bit makes later reads use this value instead of the file.
    m_inMemory |= 1u << index;
    QVariant old = m_values.value(index);
    m_values.setValue(index, value);
    // A deleted record is never marked dirty by a value change.
    if (markDirty && !m_deleted)
        m_dirty |= 1u << index;
    // The subclass hook runs before the context hears of the change.
    primitiveValueDidChange(index, old);
    if (m_context) {
        m_context->valueDidChange(this);
        if (markDirty)
            m_context->objectDidChange(this);
    }
}

QVariant ManagedObject::value(const QString &key) const
{
    const int index = entity().attributeIndex(key);
    return index < 0 ? QVariant() : primitiveValue(index);
}

ManagedObject *ManagedObject::toOne(int index) const
{
    return m_values.target(index);
}

void ManagedObject::setToOne(int index, ManagedObject *target)
{
    setValueNotifying(index, target ? QVariant::fromValue(target) : QVariant());
}

const QList<ManagedObject *> &ManagedObject::toManyTargets(int relationIndex) const
{
    static const QList<ManagedObject *> none;
    // Before any to-many change, every relation reads as one shared empty list.
    return m_toMany ? m_toMany[size_t(relationIndex)] : none;
}

QList<ManagedObject *> &ManagedObject::toManyTargetsToChange(int relationIndex)
{
    // The array is sized to the entity's to-many count on the first change.
    if (!m_toMany)
        m_toMany = std::make_unique<QList<ManagedObject *>[]>(entity().toMany.size());
    return m_toMany[size_t(relationIndex)];
}

QList<ManagedObject *> ManagedObject::toMany(int relationIndex) const
{
    return toManyTargets(relationIndex);
}

void ManagedObject::setToMany(int relationIndex, const QList<ManagedObject *> &targets)
{
    // Replaces the whole list and, unlike storeValue, marks it dirty even on a deleted record.
    toManyTargetsToChange(relationIndex) = targets;
    m_dirty |= 1u << entity().toManyBit(relationIndex);
    if (m_context) {
        m_context->valueDidChange(this);
        m_context->objectDidChange(this);
    }
    notifyValueChanged(QLatin1String(entity().toMany[size_t(relationIndex)].name));
}

QDateTime ManagedObject::dateValue(int index) const
{
    // Dates are stored as milliseconds since the epoch in UTC and returned in local time. An
    // absent value gives an invalid date.
    const QVariant stored = primitiveValue(index);
    if (!stored.isValid())
        return {};
    return QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), Qt::UTC).toLocalTime();
}

void ManagedObject::setDateNotifying(int index, const QDateTime &date)
{
    // An invalid date clears the stored value.
    setValueNotifying(index, date.isValid() ? QVariant(date.toMSecsSinceEpoch()) : QVariant());
}

// Does nothing here, so subclasses react to changes by overriding it.
void ManagedObject::primitiveValueDidChange(int, const QVariant &)
{
}
