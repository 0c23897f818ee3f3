/*
 * Reads and writes the binary property list form, turning bytes into Qt values and back.
 * readBinary runs a BinaryReader: readTrailer checks the last 32 bytes and the offset table, then
 * readObject walks from the top object. Each object is decoded in readContents and remembered by
 * its index. Depth, value count and text bytes are held to maxDepth, maxValues and maxTextBytes.
 * writeBinary runs a BinaryWriter, which counts the objects to size the references, writes each
 * value depth first with the root at index 0, and appends the offset table and trailer.
 */
#include "transfer/PropertyList.h"
#include "transfer/PropertyListFormats.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// The binary form: a header, the objects, a table of their offsets and a
// trailer that says where the table is. Containers name their elements by
// index into the table, so one object may be used many times; every object
// is read once and its Qt value shared by all its uses.
namespace PropertyList {
namespace {

constexpr QByteArrayView header = "bplist00";
// The trailer has six unused bytes, the offset width and the reference width. Then come the object
// count, the top object's index and the offset table's position, each eight bytes big-endian.
constexpr qint64 trailerBytes = 32;

// This is the high nibble of an object's first byte; the low nibble holds a width power or an
// element count.
enum Kind : quint8 {
    simple = 0x0,
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    asciiString = 0x5,
    utf16String = 0x6,
    uid = 0x8,
    array = 0xA,
    dictionary = 0xD,
};
constexpr quint8 falseMarker = 0x08;
constexpr quint8 trueMarker = 0x09;
// A length that does not fit in the marker follows it as an integer object.
constexpr quint8 longLength = 0xF;

class BinaryReader
{
public:
    // Holds a reference to data, which must outlive the reader; readBinary uses the reader only
    // within one call.
    explicit BinaryReader(const QByteArray &data)
        : m_data(data)
    {
    }

    // m_failure starts as damaged, so a file whose trailer does not check out reports damaged. A
    // limit hit while reading reports tooLarge or tooDeep instead.
    std::optional<QVariant> read(ReadFailure &failure)
    {
        std::optional<Object> root;
        if (readTrailer()) {
            // Every object of a list is part of its tree: one with more
            // objects than the tree may hold is refused before any is read.
            if (m_objectCount > quint64(maxValues))
                m_failure = ReadFailure::tooLarge;
            else
                root = readObject(m_topObject, 0);
        }
        failure = m_failure;
        return root ? std::optional<QVariant>(root->value) : std::nullopt;
    }

private:
    // An object read so far, with its Qt value and the TreeSize of its whole subtree, which
    // containers sum with TreeSize::add. done stays false while its contents are still being read.
    struct Object {
        QVariant value;
        TreeSize size;
        // The levels below the object, so that a shared object used deeper still counts whole.
        int height = 0;
        bool done = false;
    };

    std::nullopt_t fail(ReadFailure failure)
    {
        m_failure = failure;
        return std::nullopt;
    }

    quint8 byteAt(qint64 at) const { return static_cast<quint8>(m_data[at]); }

    // A big-endian unsigned number of `width` bytes (1 to 8); the caller checked the bounds.
    quint64 numberAt(qint64 at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | byteAt(at + i);
        return value;
    }

    // Whether `count` items of `width` bytes from `at` lie among the objects.
    bool fits(qint64 at, quint64 count, int width) const
    {
        return at >= header.size() && at <= m_objectsEnd && count <= quint64(m_objectsEnd - at) / quint64(width);
    }

    // The file needs at least the header, one object byte and the trailer. The offset table must
    // start after the header and end before the trailer with room for every object's offset, and
    // the top object must be one of those objects.
    bool readTrailer()
    {
        const qint64 size = m_data.size();
        if (size < header.size() + 1 + trailerBytes || !m_data.startsWith(header))
            return false;
        const qint64 trailer = size - trailerBytes;
        m_offsetWidth = byteAt(trailer + 6);
        m_referenceWidth = byteAt(trailer + 7);
        m_objectCount = numberAt(trailer + 8, 8);
        m_topObject = numberAt(trailer + 16, 8);
        const quint64 table = numberAt(trailer + 24, 8);
        if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_referenceWidth < 1 || m_referenceWidth > 8)
            return false;
        if (table <= quint64(header.size()) || table > quint64(trailer))
            return false;
        m_objectsEnd = qint64(table);
        if (m_objectCount == 0 || m_objectCount > quint64(trailer - m_objectsEnd) / quint64(m_offsetWidth))
            return false;
        return m_topObject < m_objectCount;
    }

    std::optional<Object> readObject(quint64 index, int depth)
    {
        if (index >= m_objectCount)
            return fail(ReadFailure::damaged);
        if (depth > maxDepth)
            return fail(ReadFailure::tooDeep);
        const auto known = m_objects.find(index);
        if (known != m_objects.end()) {
            // An object still being read contains itself.
            if (!known->second.done)
                return fail(ReadFailure::damaged);
            // A shared object met again at a greater depth still brings its own levels below it,
            // so its height is checked against the new depth.
            if (depth + known->second.height > maxDepth)
                return fail(ReadFailure::tooDeep);
            return known->second;
        }
        // Every object read is part of the tree at least once.
        if (qint64(m_objects.size()) >= maxValues)
            return fail(ReadFailure::tooLarge);
        // readTrailer made sure the table holds m_objectCount offsets and index is below that
        // count, so this read stays inside the file; the offset itself is then checked by fits.
        const qint64 offset = qint64(numberAt(m_objectsEnd + qint64(index) * m_offsetWidth, m_offsetWidth));
        if (!fits(offset, 1, 1))
            return fail(ReadFailure::damaged);
        // The placeholder marks the object as in progress, so a reference back to it counts as a
        // cycle. Once finished, the object is handed out again instead of being read twice.
        m_objects.emplace(index, Object());
        std::optional<Object> object = readContents(offset, depth);
        if (!object)
            return std::nullopt;
        object->done = true;
        m_objects[index] = *object;
        return object;
    }

    // The element count of the object at `offset` and where its contents start.
    std::optional<std::pair<quint64, qint64>> countAt(qint64 offset)
    {
        const quint8 small = byteAt(offset) & 0xF;
        if (small != longLength)
            return std::pair{quint64(small), offset + 1};
        if (!fits(offset + 1, 1, 1))
            return std::nullopt;
        const quint8 marker = byteAt(offset + 1);
        const int width = 1 << (marker & 0xF);
        if (marker >> 4 != integer || width > 8 || !fits(offset + 2, 1, width))
            return std::nullopt;
        return std::pair{numberAt(offset + 2, width), offset + 2 + width};
    }

    // Each leaf counts as one value. Its text bytes add to one total for the whole file, counted
    // once per object because objects already read are reused.
    std::optional<Object> leaf(QVariant value, qint64 textBytes = 0)
    {
        Object object{std::move(value), {1, textBytes}};
        m_textBytes += textBytes;
        if (m_textBytes > maxTextBytes)
            return fail(ReadFailure::tooLarge);
        return object;
    }

    std::optional<Object> readContents(qint64 offset, int depth)
    {
        const quint8 marker = byteAt(offset);
        const quint8 small = marker & 0xF;
        switch (marker >> 4) {
        case simple:
            // Among simple markers, only false and true are accepted.
            if (marker != falseMarker && marker != trueMarker)
                return fail(ReadFailure::damaged);
            return leaf(marker == trueMarker);
        case integer: {
            // Sixteen-byte integers hold their value in the low eight bytes.
            const int width = 1 << small;
            // The width is 1 << small bytes, so marker 13 gives 8 bytes. Widths of 1, 2 and 4 read
            // as unsigned, so only 8- and 16-byte integers can come out negative.
            if (width > 16 || !fits(offset + 1, 1, width))
                return fail(ReadFailure::damaged);
            const int used = std::min(width, 8);
            // Negative integers are kept in their two's complement.
            return leaf(static_cast<qint64>(numberAt(offset + 1 + width - used, used)));
        }
        case real:
        case date: {
            const int width = 1 << small;
            // Reals take 4 or 8 bytes and dates only 8; a 4-byte real is widened from a float.
            if ((width != 4 && width != 8) || (marker >> 4 == date && width != 8) || !fits(offset + 1, 1, width))
                return fail(ReadFailure::damaged);
            double seconds = 0;
            if (width == 4) {
                const quint32 bits = quint32(numberAt(offset + 1, 4));
                float single = 0;
                std::memcpy(&single, &bits, sizeof single);
                seconds = single;
            } else {
                const quint64 bits = numberAt(offset + 1, 8);
                std::memcpy(&seconds, &bits, sizeof seconds);
            }
            if (marker >> 4 == real)
                return leaf(seconds);
            bool ok = false;
            const QDateTime when = dateFromReferenceSeconds(seconds, &ok);
            return ok ? leaf(when) : fail(ReadFailure::damaged);
        }
        case uid: {
            // A uid holds small + 1 bytes, at most 8, and comes out as a plain integer.
            if (!fits(offset + 1, 1, small + 1) || small + 1 > 8)
                return fail(ReadFailure::damaged);
            return leaf(static_cast<qint64>(numberAt(offset + 1, small + 1)));
        }
        case data:
        case asciiString:
        case utf16String:
            return readText(offset);
        case array:
        case dictionary:
            return readContainer(offset, depth);
        default:
            return fail(ReadFailure::damaged);
        }
    }

    std::optional<Object> readText(qint64 offset)
    {
        const quint8 kind = byteAt(offset) >> 4;
        // Counts are in units: bytes for data and ASCII, two-byte code units for UTF-16, so the
        // text bytes are the length or twice the length.
        const int unit = kind == utf16String ? 2 : 1;
        const auto count = countAt(offset);
        if (!count || !fits(count->second, count->first, unit))
            return fail(ReadFailure::damaged);
        const qsizetype length = qsizetype(count->first);
        const char *start = m_data.constData() + count->second;
        if (kind == data)
            return leaf(QByteArray(start, length), length);
        if (kind == asciiString)
            return leaf(QString::fromLatin1(start, length), length);
        QString text(length, Qt::Uninitialized);
        for (qsizetype i = 0; i < length; ++i)
            text[i] = QChar(char16_t(numberAt(count->second + 2 * i, 2)));
        return leaf(text, 2 * qint64(length));
    }

    std::optional<Object> readContainer(qint64 offset, int depth)
    {
        const bool isDictionary = byteAt(offset) >> 4 == dictionary;
        const auto count = countAt(offset);
        const quint64 references = isDictionary ? 2 : 1;
        // A count beyond the objects' end could not fit anyway, and refusing it first keeps count
        // times two from overflowing in fits.
        if (!count || count->first > quint64(m_objectsEnd)
            || !fits(count->second, count->first * references, m_referenceWidth))
            return fail(ReadFailure::damaged);
        const qint64 length = qint64(count->first);
        // A dictionary lists all key references first, then all value references: for n entries,
        // key i is at reference i and its value at n + i.
        const auto element = [&](qint64 i) {
            return readObject(numberAt(count->second + i * m_referenceWidth, m_referenceWidth), depth + 1);
        };
        Object container{{}, {1, 0}};
        QVariantList list;
        QVariantMap map;
        if (!isDictionary)
            list.reserve(length);
        for (qint64 i = 0; i < length; ++i) {
            std::optional<Object> key;
            if (isDictionary) {
                key = element(i);
                if (key && key->value.typeId() != QMetaType::QString)
                    return fail(ReadFailure::damaged);
                // When key is empty the failure is already recorded; a full TreeSize reports
                // tooLarge.
                if (!key || !container.size.add(key->size))
                    return key ? fail(ReadFailure::tooLarge) : std::nullopt;
            }
            const std::optional<Object> value = element(isDictionary ? length + i : i);
            if (!value || !container.size.add(value->size))
                return value ? fail(ReadFailure::tooLarge) : std::nullopt;
            // The height is one more than the deepest value. Keys are strings and add no level,
            // and an empty container keeps height 0.
            container.height = std::max(container.height, value->height + 1);
            // A repeated key replaces the earlier value.
            if (isDictionary)
                map.insert(key->value.toString(), value->value);
            else
                list.append(value->value);
        }
        container.value = isDictionary ? QVariant(map) : QVariant(list);
        return container;
    }

    const QByteArray &m_data;
    int m_offsetWidth = 0;
    int m_referenceWidth = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    // The objects lie between the header and the offset table.
    qint64 m_objectsEnd = 0;
    std::unordered_map<quint64, Object> m_objects;
    qint64 m_textBytes = 0;
    ReadFailure m_failure = ReadFailure::damaged;
};

// For example, 300 needs 2 bytes and gets 2, while 70000 needs 3 and gets 4.
int bytesFor(quint64 value)
{
    int width = 1;
    while (width < 8 && value >> (8 * width) != 0)
        ++width;
    // Only widths of 1, 2, 4 and 8 are written.
    return width <= 2 ? width : width <= 4 ? 4 : 8;
}

void appendNumber(QByteArray &bytes, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

void appendInteger(QByteArray &bytes, qint64 value)
{
    // Negative values always take 8 bytes. For example, 300 has width 2 and power 1, so it is
    // written as marker 11 followed by 01 2C.
    const int width = value < 0 ? 8 : bytesFor(quint64(value));
    int power = 0;
    while ((1 << power) < width)
        ++power;
    bytes.append(char(integer << 4 | power));
    appendNumber(bytes, quint64(value), width);
}

void appendMarker(QByteArray &bytes, Kind kind, qsizetype count)
{
    // For example, a 20-element array writes AF followed by the integer object 10 14.
    if (count < longLength) {
        bytes.append(char(kind << 4 | count));
        return;
    }
    bytes.append(char(kind << 4 | longLength));
    appendInteger(bytes, count);
}

void appendDouble(QByteArray &bytes, Kind kind, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The value always takes eight bytes, so the low nibble is 3, for reals and dates alike.
    bytes.append(char(kind << 4 | 3));
    appendNumber(bytes, bits, 8);
}

// Writes every value as its own object, in depth-first order from the root.
class BinaryWriter
{
public:
    // References are indexes into all objects, so their width comes from the total count before
    // anything is written. Offsets are known only after the objects are laid out, so their width
    // comes from the table's position, which is above every offset. The top object is 0 because
    // add puts the root first.
    QByteArray write(const QVariant &root)
    {
        m_referenceWidth = bytesFor(quint64(countObjects(root)));
        add(root);
        QByteArray file(header.data(), header.size());
        QList<quint64> offsets;
        for (const QByteArray &object : std::as_const(m_objects)) {
            offsets.append(quint64(file.size()));
            file += object;
        }
        const quint64 table = quint64(file.size());
        const int offsetWidth = bytesFor(table);
        for (quint64 offset : std::as_const(offsets))
            appendNumber(file, offset, offsetWidth);
        file.append(6, '\0');
        file.append(char(offsetWidth));
        file.append(char(m_referenceWidth));
        appendNumber(file, quint64(m_objects.size()), 8);
        appendNumber(file, 0, 8);
        appendNumber(file, table, 8);
        return file;
    }

private:
    // The result must match the number of objects add appends. A map counts one key object per
    // entry plus each value's count, a list counts its items, and anything else counts one.
    // Nothing is shared, so a value used twice counts twice.
    static qsizetype countObjects(const QVariant &value)
    {
        qsizetype count = 1;
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (const QVariant &item : map)
                count += 1 + countObjects(item);
        } else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
            for (const QVariant &item : value.toList())
                count += countObjects(item);
        }
        return count;
    }

    qsizetype add(const QVariant &value)
    {
        // The index is taken and a placeholder appended before the children, so a parent comes
        // before its descendants and the root is index 0.
        const qsizetype index = m_objects.size();
        m_objects.append(QByteArray());
        QByteArray bytes;
        switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            QList<qsizetype> keys;
            QList<qsizetype> values;
            // Entries are added in the map's key order, each key before its value's subtree. The
            // references then list all keys and then all values, as the reader expects.
            for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
                keys.append(add(entry.key()));
                values.append(add(entry.value()));
            }
            appendMarker(bytes, dictionary, map.size());
            for (const QList<qsizetype> &references : {keys, values})
                for (qsizetype reference : references)
                    appendNumber(bytes, quint64(reference), m_referenceWidth);
            break;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            const QVariantList list = value.toList();
            QList<qsizetype> references;
            for (const QVariant &item : list)
                references.append(add(item));
            appendMarker(bytes, array, list.size());
            for (qsizetype reference : std::as_const(references))
                appendNumber(bytes, quint64(reference), m_referenceWidth);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray blob = value.toByteArray();
            appendMarker(bytes, data, blob.size());
            bytes += blob;
            break;
        }
        case QMetaType::Bool:
            bytes.append(char(value.toBool() ? trueMarker : falseMarker));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            appendInteger(bytes, value.toLongLong());
            break;
        case QMetaType::Double:
            appendDouble(bytes, real, value.toDouble());
            break;
        case QMetaType::QDateTime:
            appendDouble(bytes, date, referenceSecondsOf(value.toDateTime()));
            break;
        // Any other type is written as its toString text. It is ASCII, one byte per character,
        // when every code unit is below 0x80, and otherwise UTF-16 big-endian. The count is in
        // code units.
        default: {
            const QString text = value.toString();
            const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
            appendMarker(bytes, ascii ? asciiString : utf16String, text.size());
            for (QChar c : text) {
                if (ascii)
                    bytes.append(char(c.unicode()));
                else
                    appendNumber(bytes, c.unicode(), 2);
            }
        }
        }
        m_objects[index] = bytes;
        return index;
    }

    int m_referenceWidth = 1;
    QList<QByteArray> m_objects;
};

} // namespace

std::optional<QVariant> readBinary(const QByteArray &data, ReadFailure &failure)
{
    // failure is assigned on every call, even when a value comes back.
    return BinaryReader(data).read(failure);
}

QByteArray writeBinary(const QVariant &value)
{
    return BinaryWriter().write(value);
}

} // namespace PropertyList
