#include "transfer/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// Seconds between 1970-01-01 and the property lists' epoch 2001-01-01.
constexpr qint64 referenceDateOffset = 978307200;
// A binary list may reuse one object many times; the whole tree is bounded.
constexpr qint64 maxNodes = 20'000'000;

QString tr(const char *text)
{
    return QCoreApplication::translate("PropertyList", text);
}

struct PlistDeleter {
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

struct Conversion {
    qint64 nodes = 0;
    bool tooDeep = false;
    bool tooLarge = false;
};

QVariant toVariant(plist_t node, int depth, Conversion &conversion)
{
    if (depth > PropertyList::maxDepth) {
        conversion.tooDeep = true;
        return {};
    }
    if (++conversion.nodes > maxNodes) {
        conversion.tooLarge = true;
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            const QString name = QString::fromUtf8(key);
            std::free(key);
            map.insert(name, toVariant(value, depth + 1, conversion));
            if (conversion.tooDeep || conversion.tooLarge)
                break;
        }
        std::free(iterator);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(qsizetype(size));
        for (uint32_t i = 0; i < size && !conversion.tooDeep && !conversion.tooLarge; ++i)
            list << toVariant(plist_array_get_item(node, i), depth + 1, conversion);
        return list;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray();
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers are kept in their two's complement.
        return static_cast<qint64>(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return QDateTime::fromMSecsSinceEpoch((referenceDateOffset + seconds) * 1000 + microseconds / 1000,
                                              QTimeZone::utc());
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return static_cast<qint64>(value);
    }
    default:
        return {};
    }
}

plist_t fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            plist_dict_set_item(dict, entry.key().toUtf8().constData(), fromVariant(entry.value()));
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, fromVariant(item));
        return array;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

using Writer = void (*)(plist_t, char **, uint32_t *);
using Releaser = void (*)(char *);

QByteArray serialized(const QVariant &value, Writer write, Releaser release)
{
    const PlistPointer root(fromVariant(value));
    char *bytes = nullptr;
    uint32_t length = 0;
    write(static_cast<plist_t>(root.get()), &bytes, &length);
    const QByteArray result(bytes, qsizetype(length));
    release(bytes);
    return result;
}

} // namespace

namespace PropertyList {

std::optional<QVariant> parse(const QByteArray &data, QString *error)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    if (data.size() > maxFileBytes || data.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        reason = tr("The file is too large to be read as a property list.");
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (!data.isEmpty())
        plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    const PlistPointer owner(root);
    if (!root) {
        reason = tr("The file is not a property list or is damaged.");
        return std::nullopt;
    }
    Conversion conversion;
    QVariant value = toVariant(root, 0, conversion);
    if (conversion.tooDeep || conversion.tooLarge) {
        reason = tr("The property list is nested too deeply or holds too many values.");
        return std::nullopt;
    }
    return value;
}

std::optional<QVariant> load(const QString &path, QString *error)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxFileBytes) {
        reason = tr("The file is too large to be read as a property list.");
        return std::nullopt;
    }
    return parse(file.readAll(), error);
}

QByteArray toXml(const QVariant &value)
{
    return serialized(value, plist_to_xml, plist_to_xml_free);
}

QByteArray toBinary(const QVariant &value)
{
    return serialized(value, plist_to_bin, plist_to_bin_free);
}

} // namespace PropertyList
