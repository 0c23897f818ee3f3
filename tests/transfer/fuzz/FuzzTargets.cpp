/*
 * Two fuzz targets for the property-list reader, each aborting through check with a message when a
 * promise fails. propertyList parses raw bytes and walks the result with measure, comparing its
 * expanded depth, value count and text size with the PropertyList caps. For modest trees it then
 * writes the binary form, reads it back and requires the same bytes, and also reads the XML form
 * back. backupGroup writes the bytes into one reused temporary file and loads it as the importer
 * would. For a dictionary root that maps to a group, it checks that the name and the record count
 * carry over.
 */
#include "FuzzTargets.h"

#include "transfer/SnippetImporter.h"
#include "transfer/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// Above this many measured values the round trip is skipped, which keeps writer time out of each
// run.
constexpr qint64 roundTripValues = 10'000;

struct Shape {
    qint64 values = 0;
    qint64 textBytes = 0;
    int depth = 0;
};

// Walks the value as its users do, every shared part again; stops once past the caps.
void measure(const QVariant &value, int depth, Shape &shape)
{
    // Each call counts itself before the cap test. A tree past a cap therefore still shows it in
    // shape, and the checks in propertyList fail rather than the walk running on.
    ++shape.values;
    shape.depth = std::max(shape.depth, depth);
    if (shape.values > PropertyList::maxValues || depth > PropertyList::maxDepth)
        return;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            // A dictionary entry adds one more value for its key besides the entry's own value,
            // and the key's length counts as text.
            ++shape.values;
            shape.textBytes += entry.key().size();
            measure(entry.value(), depth + 1, shape);
        }
        break;
    }
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList())
            measure(item, depth + 1, shape);
        break;
    case QMetaType::QString:
        shape.textBytes += value.toString().size();
        break;
    case QMetaType::QByteArray:
        shape.textBytes += value.toByteArray().size();
        break;
    default:
        break;
    }
}

std::optional<QVariant> parsed(const QByteArray &bytes)
{
    QString error;
    std::optional<QVariant> value = PropertyList::parse(bytes, &error);
    // Holds when exactly one of value and error is present. An accepted list with an empty error
    // gives true != false.
    check(value.has_value() != !error.isEmpty(), "a refused list says why, an accepted one does not");
    return value;
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace

namespace ImportFuzz {

void propertyList(const uint8_t *data, size_t size)
{
    const std::optional<QVariant> value = parsed(bytesOf(data, size));
    if (!value)
        return;
    Shape shape;
    measure(*value, 0, shape);
    check(shape.depth <= PropertyList::maxDepth, "depth within the cap");
    check(shape.values <= PropertyList::maxValues, "values within the cap");
    check(shape.textBytes <= PropertyList::maxTextBytes, "text within the cap");

    // Shared objects may make a small file a tree of the full size; writing
    // that out again would only measure the writers.
    if (shape.values > roundTripValues)
        return;
    const QByteArray binary = PropertyList::toBinary(*value);
    const std::optional<QVariant> again = parsed(binary);
    check(again.has_value(), "the binary form reads back");
    check(PropertyList::toBinary(*again) == binary, "the binary form reads back the same");
    // The XML form is read back only for the value/error agreement inside parsed; its result is
    // not compared.
    parsed(PropertyList::toXml(*value));
}

void backupGroup(const uint8_t *data, size_t size)
{
    // Read from a file, as the importer reads a backup folder's items.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("group_1_Work.xml"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytesOf(data, size)) == qint64(size),
          "the input is written");
    file.close();
    QString error;
    const std::optional<QVariant> root = PropertyList::load(path, &error);
    check(root.has_value() != !error.isEmpty(), "a refused file says why");
    // Only a dictionary root can describe a group; anything else is skipped after the load check.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return;
    const std::optional<SnippetImporter::BackupGroup> group = SnippetImporter::backupGroupOf(root->toMap());
    if (!group)
        return;
    check(root->toMap().value(QStringLiteral("name")).toString() == group->name, "the group keeps its name");
    // The record count must equal the number of items in the root's snippetPlists list, so no item
    // may be dropped silently.
    check(group->records.size() == root->toMap().value(QStringLiteral("snippetPlists")).toList().size(),
          "every record of the group is taken");
}

} // namespace ImportFuzz
