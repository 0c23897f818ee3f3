#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property lists (XML and binary) read into Qt values: a dictionary becomes a
// QVariantMap, an array a QVariantList, strings QString, data QByteArray,
// integers qint64, reals double, Booleans bool and dates QDateTime.
//
// Files come from outside, so reading is bounded: it costs time and memory in
// proportion to the file, and the file's size, its nesting depth and the size
// of the value it stands for (a binary list may use one object many times) are
// capped. Nothing recursive runs deeper than the depth cap.
namespace PropertyList {

// Snippet files are kilobytes, megabytes with pictures; the caps keep what
// reading one costs within a few times a file of this size.
constexpr qint64 maxFileBytes = 32LL * 1024 * 1024;
constexpr int maxDepth = 64;
// The values of the whole tree, each use of a shared object counted again.
// A value read costs some 200 bytes, so this bounds the tree near 100 MB.
constexpr qint64 maxValues = 500'000;
// The bytes of its strings and data, counted the same way.
constexpr qint64 maxTextBytes = maxFileBytes;

// Whether an XML property list keeps to the caps on its size and values, so
// that parse() does not refuse it as too large: what is written to be read
// back is checked with this first.
bool withinCaps(const QByteArray &xml);

// The root value of a property list, or none with `error` (a sentence for the user).
std::optional<QVariant> parse(const QByteArray &data, QString *error);
// The same for a file.
std::optional<QVariant> load(const QString &path, QString *error);

// The XML form of a value (for tests and the benchmark fixtures).
QByteArray toXml(const QVariant &value);
// The binary form.
QByteArray toBinary(const QVariant &value);

} // namespace PropertyList
