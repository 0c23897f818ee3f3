#pragma once

#include "macros/MacroType.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The components a custom date or time format is assembled from, with the
// indexes the custom-format editor reads. Everything is built once, on first
// use, and immutable afterwards (safe from any thread).
namespace DateTokenCatalogue {

struct Definition {
    QString pattern;
    QString sortIndex;
    QString label;
    // The pattern applied to the example date.
    QString exampleDateComponent;
};

struct TokenGroup {
    QString label;
    QStringList patternArray;
};

// 1736312529 s after the epoch: 2025-01-08 05:02:09 UTC.
QDateTime exampleDate();
// The example date in the short date and time styles of the user's locale.
QString exampleDateString();

// Token key → definition; the keys in their written order.
const QHash<QString, Definition> &definitions(CustomFormatType type);
const QStringList &orderedKeys(CustomFormatType type);
// The entry for a key: the date catalogue first, then the time catalogue.
const Definition *lookup(const QString &key);

// One group per label in sortIndex order, each with its first key in written order.
const QList<TokenGroup> &tokenGroups(CustomFormatType type);
// Example text → token key; where two entries share an example, the later written one wins.
const QHash<QString, QString> &tokenKeysByExample(CustomFormatType type);
const QSet<QString> &tokenKeys(CustomFormatType type);

} // namespace DateTokenCatalogue
