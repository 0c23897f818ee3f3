#pragma once

#include <QString>
#include <QStringList>

// The store's schema history. Each version's SQL stays exactly as it was
// released: a store file written by any earlier version is brought up to
// date by running the later versions' SQL in order. A new attribute or
// table comes as a new version (ALTER TABLE ... ADD COLUMN, CREATE TABLE),
// never as an edit of an older one; so does a one-time repair of stored values.
namespace StoreSchema {

inline constexpr int kCurrentVersion = 3;

// The SQL that brings a store from `version - 1` to `version` (1 creates it).
QString migrationTo(int version);

// The tables a store of `version` holds; a file that lacks one is not a store
// of that version.
QStringList tablesOf(int version);

} // namespace StoreSchema
