#pragma once

#include "store/EntityDescription.h"

#include <QVariant>

#include <memory>

class ManagedObject;

// The values of one record in one block of memory: numbers, dates and to-one
// targets in 8 bytes each, flags in one, texts packed behind them (one byte a
// character when they are Latin-1, a UUID in the form this application writes
// as its 16 bytes). Blobs and long texts, rarely in
// memory, are held apart. A QVariant per value and a string block per text
// took about four times the room, for each of thousands of records.
//
// Values are in their column form (see ObjectStore), a to-one target as a
// ManagedObject pointer; null is an invalid QVariant.
class RecordValues
{
public:
    explicit RecordValues(const EntityDescription &entity);
    ~RecordValues();
    RecordValues(const RecordValues &) = delete;
    RecordValues &operator=(const RecordValues &) = delete;

    QVariant value(int index) const;
    void setValue(int index, const QVariant &value);
    bool isNull(int index) const { return m_nulls & (1u << index); }
    // An integer, date or flag without a QVariant; 0 when null.
    qint64 integer(int index) const;
    ManagedObject *target(int index) const;
    // Whether a text attribute's value reads as `text`, without making a copy of it.
    bool textEquals(int index, QStringView text) const;

private:
    const EntityDescription &entity() const { return entityDescription(EntityKind(m_entity)); }
    AttributeKind kindOf(int index) const { return entity().attributes[size_t(index)].kind; }
    QString text(int index) const;
    void setText(int index, const QString &text);
    void freeHeld(int index);

    // Sixteen bytes in all, in each of tens of thousands of records: the
    // entity is named by its kind.
    quint32 m_nulls;
    quint8 m_entity;
    // The fixed-width values, then the texts; made anew when a text changes.
    std::unique_ptr<quint64[]> m_block;
};
