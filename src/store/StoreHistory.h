#pragma once

#include "store/EntityDescription.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The transaction authors of the two programs that write the store.
inline constexpr auto kMainAppAuthor = "main_app";
inline constexpr auto kShareExtensionAuthor = "snippets_share_extension";

// Each author's last-merged mark (a transaction identifier) is kept in the
// shared settings suite under this prefix followed by the author; the share
// tool reads and writes the same keys.
inline constexpr auto kHistoryMarkKeyPrefix = "HistoryLastMergedTransaction-";
// History rows older than this are purged when merging starts.
inline constexpr qint64 kHistoryKeptSeconds = 604800;

// How the merging of other writers' changes runs.
struct HistoryMergeOptions {
    QString currentAuthor; // empty: the context's transaction author
    QString markSuiteName; // the settings suite of the marks; empty: the shared suite
    qint64 maximumHistoryAgeSeconds = kHistoryKeptSeconds;
};

enum class ChangeType { Insert = 0, Update = 1, Delete = 2 };

// One changed record of a saved transaction.
struct HistoryChange {
    EntityKind entity = EntityKind::Snippet;
    qint64 objectId = 0; // the record's primary key
    ChangeType type = ChangeType::Update;
    QStringList updatedProperties; // updates only
};

// One save, as the history rows record it.
struct HistoryTransaction {
    qint64 id = 0;
    QString author;
    QDateTime timestamp;
    QList<HistoryChange> changes;
};
