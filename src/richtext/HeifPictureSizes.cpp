#include "richtext/HeifPictureSizes.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <limits>

namespace HeifPictureSizes {
namespace {

// Reads big-endian numbers from a range of the file; a read past the range
// marks the reader as failed and gives 0.
class Reader
{
public:
    Reader(QByteArrayView bytes, qsizetype from, qsizetype to)
        : m_bytes(bytes)
        , m_position(from)
        , m_end(to)
    {
    }

    quint64 number(int width)
    {
        if (width < 0 || width > 8 || m_end - m_position < width) {
            m_failed = true;
            m_position = m_end;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | quint8(m_bytes[m_position + i]);
        m_position += width;
        return value;
    }
    quint8 u8() { return quint8(number(1)); }
    quint16 u16() { return quint16(number(2)); }
    quint32 u32() { return quint32(number(4)); }
    void skip(qsizetype count)
    {
        if (count < 0 || count > m_end - m_position) {
            m_failed = true;
            count = m_end - m_position;
        }
        m_position += count;
    }

    qsizetype position() const { return m_position; }
    qsizetype end() const { return m_end; }
    bool failed() const { return m_failed; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position;
    qsizetype m_end;
    bool m_failed = false;
};

struct Box {
    quint32 type = 0;
    qsizetype contentStart = 0;
    qsizetype end = 0;
};

// Sides are at most 32 bits, so their product fits; many of them are summed
// with saturation.
qint64 area(quint64 width, quint64 height)
{
    return qint64(std::min<quint64>(width * height, quint64(1) << 60));
}

constexpr quint32 fourCc(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
        | quint32(quint8(name[3]));
}

// The boxes one after another in [from, to), up to the first that runs past
// the end (damage that libheif reports itself).
QList<Box> boxesIn(QByteArrayView bytes, qsizetype from, qsizetype to)
{
    QList<Box> boxes;
    Reader reader(bytes, from, to);
    while (reader.position() < to) {
        const qsizetype start = reader.position();
        quint64 size = reader.u32();
        const quint32 type = reader.u32();
        if (size == 1)
            size = reader.number(8);
        else if (size == 0)
            size = quint64(to - start);
        if (reader.failed() || size < quint64(reader.position() - start) || size > quint64(to - start))
            break;
        boxes.append({type, reader.position(), start + qsizetype(size)});
        reader.skip(start + qsizetype(size) - reader.position());
    }
    return boxes;
}

std::optional<Box> find(const QList<Box> &boxes, quint32 type)
{
    for (const Box &box : boxes) {
        if (box.type == type)
            return box;
    }
    return std::nullopt;
}

// Where an item's data lies: its first extent, enough for a grid's or an
// overlay's header.
struct Location {
    bool inIdat = false;
    quint64 offset = 0;
    quint64 length = 0;
};

// None when an item is placed twice: libheif takes the first place, a hash
// the last.
std::optional<QHash<quint32, Location>> readLocations(QByteArrayView bytes, const Box &iloc)
{
    QHash<quint32, Location> locations;
    QSet<quint32> placed;
    Reader reader(bytes, iloc.contentStart, iloc.end);
    const quint8 version = quint8(reader.u32() >> 24);
    const quint8 sizes = reader.u8();
    const quint8 moreSizes = reader.u8();
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 0xF;
    const int baseOffsetSize = moreSizes >> 4;
    const int indexSize = version >= 1 ? moreSizes & 0xF : 0;
    const quint32 itemCount = version < 2 ? reader.u16() : reader.u32();
    for (quint32 item = 0; item < itemCount && !reader.failed(); ++item) {
        const quint32 id = version < 2 ? reader.u16() : reader.u32();
        if (!reader.failed() && placed.contains(id))
            return std::nullopt;
        placed.insert(id);
        const int constructionMethod = version >= 1 ? reader.u16() & 0xF : 0;
        reader.u16(); // data reference index
        const quint64 baseOffset = reader.number(baseOffsetSize);
        const quint16 extentCount = reader.u16();
        for (quint16 extent = 0; extent < extentCount && !reader.failed(); ++extent) {
            reader.number(indexSize);
            const quint64 offset = reader.number(offsetSize);
            const quint64 length = reader.number(lengthSize);
            if (extent == 0 && !reader.failed())
                locations.insert(id, {constructionMethod == 1, baseOffset + offset, length});
        }
    }
    return locations;
}

// The first bytes (at most `count`) of an item's data.
QByteArrayView itemData(QByteArrayView bytes, const Location &location, const std::optional<Box> &idat, qsizetype count)
{
    const qsizetype start = location.inIdat ? (idat ? idat->contentStart : bytes.size()) : 0;
    const qsizetype end = location.inIdat ? (idat ? idat->end : bytes.size()) : bytes.size();
    if (location.offset > quint64(end - start))
        return {};
    const qsizetype from = start + qsizetype(location.offset);
    // A length of 0 runs to the end of the file.
    const quint64 length = location.length == 0 ? quint64(end - from) : location.length;
    return bytes.sliced(from, qsizetype(std::min<quint64>({length, quint64(end - from), quint64(count)})));
}

// The canvas a grid ("grid") or overlay ("iovl") item claims: flags bit 0
// makes its sizes 32 bits wide; an overlay has a fill colour before them.
std::optional<qint64> canvasPixels(QByteArrayView data, bool overlay)
{
    Reader reader(data, 0, data.size());
    reader.u8(); // version
    const bool wide = reader.u8() & 1;
    if (overlay)
        reader.skip(8);
    else
        reader.u16(); // rows and columns, less one each
    const quint64 width = reader.number(wide ? 4 : 2);
    const quint64 height = reader.number(wide ? 4 : 2);
    if (reader.failed())
        return std::nullopt;
    return area(width, height);
}

qint64 tileCount(QByteArrayView gridData)
{
    return gridData.size() >= 4 ? qint64(quint8(gridData[2]) + 1) * (quint8(gridData[3]) + 1) : 0;
}

// None when two items share a number: libheif takes the first of them, a
// hash the last, so that a grid could hide its canvas behind a tile.
std::optional<QHash<quint32, quint32>> readItemTypes(QByteArrayView bytes, const Box &iinf)
{
    QHash<quint32, quint32> types;
    Reader reader(bytes, iinf.contentStart, iinf.end);
    const quint8 version = quint8(reader.u32() >> 24);
    reader.number(version == 0 ? 2 : 4);
    if (reader.failed())
        return types;
    for (const Box &entry : boxesIn(bytes, reader.position(), iinf.end)) {
        if (entry.type != fourCc("infe"))
            continue;
        Reader infe(bytes, entry.contentStart, entry.end);
        const quint8 infeVersion = quint8(infe.u32() >> 24);
        if (infeVersion < 2)
            continue;
        const quint32 id = infeVersion == 2 ? infe.u16() : infe.u32();
        infe.u16(); // protection index
        const quint32 type = infe.u32();
        if (infe.failed())
            continue;
        if (types.contains(id))
            return std::nullopt;
        types.insert(id, type);
    }
    return types;
}

// Reads the bits of an HEVC parameter set, its emulation prevention bytes
// (a 3 after two zero bytes) left out.
class BitReader
{
public:
    explicit BitReader(QByteArrayView nal)
    {
        int zeros = 0;
        for (char byte : nal) {
            if (zeros >= 2 && byte == 3) {
                zeros = 0;
                continue;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            m_bytes.append(byte);
        }
    }

    quint32 bits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_position >= m_bytes.size() * 8) {
                m_failed = true;
                return 0;
            }
            const int bit = (quint8(m_bytes[m_position / 8]) >> (7 - m_position % 8)) & 1;
            value = value << 1 | quint32(bit);
            ++m_position;
        }
        return value;
    }
    // An unsigned Exp-Golomb number.
    quint64 golomb()
    {
        int zeros = 0;
        while (!m_failed && bits(1) == 0) {
            if (++zeros > 31) {
                m_failed = true;
                return 0;
            }
        }
        return (quint64(1) << zeros) - 1 + bits(zeros);
    }
    bool failed() const { return m_failed; }

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
    bool m_failed = false;
};

// The picture size a sequence parameter set (after its two-byte NAL header)
// tells the HEVC decoder to allocate, whatever the "ispe" beside it says.
std::optional<qint64> sequencePixels(QByteArrayView sps)
{
    BitReader reader(sps.size() > 2 ? sps.sliced(2) : QByteArrayView());
    reader.bits(4); // video parameter set
    const int subLayers = int(reader.bits(3));
    reader.bits(1);
    reader.bits(96); // the general profile, tier and level
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = reader.bits(1);
        levelPresent[i] = reader.bits(1);
    }
    if (subLayers > 0)
        reader.bits(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i) {
        if (profilePresent[i])
            reader.bits(88);
        if (levelPresent[i])
            reader.bits(8);
    }
    reader.golomb(); // sequence parameter set id
    if (reader.golomb() == 3) // chroma format 4:4:4
        reader.bits(1);
    const quint64 width = reader.golomb();
    const quint64 height = reader.golomb();
    if (reader.failed())
        return std::nullopt;
    return area(width, height);
}

// The sizes of the sequence parameter sets an "hvcC" property holds: its
// arrays of NAL units start after a 22-byte header and a count.
QList<qint64> codedPictureSizes(QByteArrayView bytes, const Box &hvcC)
{
    constexpr int sequenceParameterSet = 33;
    QList<qint64> sizes;
    Reader reader(bytes, hvcC.contentStart, hvcC.end);
    reader.skip(22);
    const quint8 arrays = reader.u8();
    for (quint8 array = 0; array < arrays && !reader.failed(); ++array) {
        const int type = reader.u8() & 0x3F;
        const quint16 units = reader.u16();
        for (quint16 unit = 0; unit < units && !reader.failed(); ++unit) {
            const quint16 length = reader.u16();
            const qsizetype start = reader.position();
            reader.skip(length);
            if (type != sequenceParameterSet || reader.failed())
                continue;
            if (const std::optional<qint64> pixels = sequencePixels(bytes.sliced(start, length)))
                sizes.append(*pixels);
        }
    }
    return sizes;
}

// Every "ispe" property's width times height, and every HEVC sequence's
// picture, wherever they are used.
QList<qint64> spatialExtents(QByteArrayView bytes, const std::optional<Box> &iprp)
{
    QList<qint64> extents;
    if (!iprp)
        return extents;
    const std::optional<Box> ipco = find(boxesIn(bytes, iprp->contentStart, iprp->end), fourCc("ipco"));
    if (!ipco)
        return extents;
    for (const Box &property : boxesIn(bytes, ipco->contentStart, ipco->end)) {
        if (property.type == fourCc("hvcC"))
            extents.append(codedPictureSizes(bytes, property));
        if (property.type != fourCc("ispe"))
            continue;
        Reader reader(bytes, property.contentStart, property.end);
        reader.u32();
        const quint64 width = reader.u32();
        const quint64 height = reader.u32();
        if (!reader.failed())
            extents.append(area(width, height));
    }
    return extents;
}

} // namespace

std::optional<Claims> read(QByteArrayView file)
{
    const QList<Box> boxes = boxesIn(file, 0, file.size());
    // libheif reads the last meta box, this reader the first: a file with two
    // could hide one's claims behind the other's.
    if (std::count_if(boxes.cbegin(), boxes.cend(), [](const Box &box) { return box.type == fourCc("meta"); }) > 1)
        return std::nullopt;
    const std::optional<Box> meta = find(boxes, fourCc("meta"));
    // The meta box is a full box: four bytes of version and flags come first.
    if (!meta || meta->end - meta->contentStart < 4)
        return std::nullopt;
    const QList<Box> parts = boxesIn(file, meta->contentStart + 4, meta->end);

    Claims claims;
    const auto claim = [&claims](qint64 pixels) {
        claims.largestPixels = std::max(claims.largestPixels, pixels);
        if (qAddOverflow(claims.totalPixels, pixels, &claims.totalPixels))
            claims.totalPixels = std::numeric_limits<qint64>::max();
    };
    for (qint64 pixels : spatialExtents(file, find(parts, fourCc("iprp"))))
        claim(pixels);

    const std::optional<Box> iinf = find(parts, fourCc("iinf"));
    const std::optional<Box> iloc = find(parts, fourCc("iloc"));
    const std::optional<Box> idat = find(parts, fourCc("idat"));
    const std::optional<QHash<quint32, quint32>> types = iinf ? readItemTypes(file, *iinf) : QHash<quint32, quint32>();
    if (!types)
        return std::nullopt;
    const std::optional<QHash<quint32, Location>> locations
        = iloc ? readLocations(file, *iloc) : QHash<quint32, Location>();
    if (!locations)
        return std::nullopt;
    for (auto it = types->cbegin(); it != types->cend(); ++it) {
        const bool grid = it.value() == fourCc("grid");
        if (!grid && it.value() != fourCc("iovl"))
            continue;
        const auto location = locations->constFind(it.key());
        if (location == locations->cend())
            return std::nullopt;
        const QByteArrayView data = itemData(file, *location, idat, 20);
        const std::optional<qint64> pixels = canvasPixels(data, !grid);
        if (!pixels)
            return std::nullopt;
        claim(*pixels);
        if (grid)
            claims.largestTileCount = std::max(claims.largestTileCount, tileCount(data));
    }
    return claims;
}

} // namespace HeifPictureSizes
