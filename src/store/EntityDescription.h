#pragma once

#include <QString>

#include <vector>

// The object model: one SQLite table per entity, named after it, with one
// column per attribute named exactly as the attribute. The tables themselves
// are made by the frozen schema history (StoreSchema): a new attribute here
// needs a new schema version there.
enum class EntityKind { Category = 0, App = 1, User = 2, Snippet = 3 };
inline constexpr int kEntityKindCount = 4;

enum class AttributeKind {
    Text,
    Integer,
    Real,
    Boolean,
    Date, // milliseconds since the epoch (UTC) in an INTEGER column
    Blob, // loaded on first read, never at open; read again after a save that wrote it
    LongText, // TEXT read from the file whenever used, held in memory only while unsaved
    ToOne, // the target's primary key in an INTEGER column
};

struct AttributeDescription {
    const char *name;
    AttributeKind kind;
    EntityKind target = EntityKind::Category; // ToOne only
};

// A to-many relationship kept in a join table of (owner, target) primary keys.
struct ToManyDescription {
    const char *name;
    const char *table;
    EntityKind target;
};

struct EntityDescription {
    EntityKind kind;
    const char *name;
    std::vector<AttributeDescription> attributes;
    std::vector<ToManyDescription> toMany;

    int attributeIndex(const QString &attributeName) const; // -1 when unknown
    // Dirty bits: attributes first, then the to-many relationships.
    int toManyBit(int toManyIndex) const { return int(attributes.size()) + toManyIndex; }
};

const EntityDescription &entityDescription(EntityKind kind);
const EntityDescription *entityDescriptionNamed(const QString &name);
