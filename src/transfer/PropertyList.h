#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property lists (XML and binary) read into Qt values: a dictionary becomes a
// QVariantMap, an array a QVariantList, strings QString, data QByteArray,
// integers qint64, reals double, Booleans bool and dates QDateTime.
//
// Files come from outside: their size and nesting depth are capped, so a
// hostile file costs no more than a bounded read.
namespace PropertyList {

constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;
constexpr int maxDepth = 64;

// The root value of a property list, or none with `error` (a sentence for the user).
std::optional<QVariant> parse(const QByteArray &data, QString *error);
// The same for a file.
std::optional<QVariant> load(const QString &path, QString *error);

// The XML form of a value (for tests and the benchmark fixtures).
QByteArray toXml(const QVariant &value);
// The binary form.
QByteArray toBinary(const QVariant &value);

} // namespace PropertyList
