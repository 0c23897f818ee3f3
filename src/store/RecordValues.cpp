#include "store/RecordValues.h"

#include <QObject>
#include <QVarLengthArray>

#include <bit>
#include <cstring>

namespace {

// A text slot: its offset in the text area, its length in characters, and whether it is UTF-16.
constexpr quint64 kWideText = quint64(1) << 63;

quint64 textSlot(quint64 offset, qsizetype length, bool wide)
{
    return offset | (quint64(length) << 32) | (wide ? kWideText : 0);
}
quint64 offsetOf(quint64 slot)
{
    return slot & 0xffffffffu;
}
qsizetype lengthOf(quint64 slot)
{
    return qsizetype((slot & ~kWideText) >> 32);
}
bool isWide(quint64 slot)
{
    return slot & kWideText;
}

bool isLatin1(QStringView text)
{
    for (const QChar character : text) {
        if (character.unicode() > 0xff)
            return false;
    }
    return true;
}

bool isHeldApart(AttributeKind kind)
{
    return kind == AttributeKind::Blob || kind == AttributeKind::LongText;
}

} // namespace

RecordValues::RecordValues(const EntityDescription &entity)
    : m_entity(&entity)
    , m_nulls(~quint32(0))
    , m_block(new quint64[entity.attributes.size()]())
{
}

RecordValues::~RecordValues()
{
    for (size_t i = 0; i < m_entity->attributes.size(); ++i)
        freeHeld(int(i));
}

void RecordValues::freeHeld(int index)
{
    if (!isHeldApart(kindOf(index)))
        return;
    delete reinterpret_cast<QVariant *>(m_block[size_t(index)]);
    m_block[size_t(index)] = 0;
}

QVariant RecordValues::value(int index) const
{
    if (isNull(index))
        return {};
    switch (kindOf(index)) {
    case AttributeKind::Text:
        return text(index);
    case AttributeKind::Real:
        return std::bit_cast<double>(slot(index));
    case AttributeKind::Boolean:
        return slot(index) != 0;
    case AttributeKind::ToOne:
        return QVariant::fromValue(target(index));
    case AttributeKind::Blob:
    case AttributeKind::LongText:
        return *reinterpret_cast<const QVariant *>(slot(index));
    case AttributeKind::Integer:
    case AttributeKind::Date:
        break;
    }
    return qint64(slot(index));
}

qint64 RecordValues::integer(int index) const
{
    if (isNull(index))
        return 0;
    switch (kindOf(index)) {
    case AttributeKind::Integer:
    case AttributeKind::Date:
    case AttributeKind::Boolean:
        return qint64(slot(index));
    default:
        return value(index).toLongLong();
    }
}

QObject *RecordValues::target(int index) const
{
    return isNull(index) ? nullptr : reinterpret_cast<QObject *>(slot(index));
}

void RecordValues::setValue(int index, const QVariant &value)
{
    const AttributeKind kind = kindOf(index);
    if (kind == AttributeKind::Text) {
        setText(index, value.isValid() ? value.toString() : QString());
        if (!value.isValid())
            m_nulls |= 1u << index;
        return;
    }
    freeHeld(index);
    quint64 &stored = m_block[size_t(index)];
    stored = 0;
    if (!value.isValid()) {
        m_nulls |= 1u << index;
        return;
    }
    m_nulls &= ~(1u << index);
    switch (kind) {
    case AttributeKind::Real:
        stored = std::bit_cast<quint64>(value.toDouble());
        break;
    case AttributeKind::Boolean:
        stored = value.toBool() ? 1 : 0;
        break;
    case AttributeKind::ToOne:
        stored = reinterpret_cast<quint64>(value.value<QObject *>());
        break;
    case AttributeKind::Blob:
    case AttributeKind::LongText:
        stored = reinterpret_cast<quint64>(new QVariant(value));
        break;
    case AttributeKind::Integer:
    case AttributeKind::Date:
    case AttributeKind::Text:
        stored = quint64(value.toLongLong());
        break;
    }
}

QString RecordValues::text(int index) const
{
    const quint64 stored = slot(index);
    const auto *area = reinterpret_cast<const char *>(m_block.get() + m_entity->attributes.size());
    const char *start = area + offsetOf(stored);
    if (isWide(stored))
        return QString(reinterpret_cast<const QChar *>(start), lengthOf(stored));
    return QString::fromLatin1(start, lengthOf(stored));
}

// The block is made anew with every text in it, `changed` taking the place of
// the former text. Records are made by the thousand at load: nothing but the
// block is allocated here, so that no short-lived memory lies between them.
void RecordValues::setText(int index, const QString &changed)
{
    const size_t slots = m_entity->attributes.size();
    const auto *oldArea = reinterpret_cast<const char *>(m_block.get() + slots);
    struct Placed {
        size_t index;
        const char *bytes; // packed already, or null for `changed`
        qsizetype length;
        bool wide;
    };
    QVarLengthArray<Placed, 8> texts;
    quint64 areaSize = 0;
    for (size_t i = 0; i < slots; ++i) {
        if (m_entity->attributes[i].kind != AttributeKind::Text)
            continue;
        Placed placed{i, nullptr, changed.size(), !isLatin1(changed)};
        if (int(i) != index) {
            if (isNull(int(i)))
                continue;
            placed = {i, oldArea + offsetOf(slot(int(i))), lengthOf(slot(int(i))), isWide(slot(int(i)))};
        }
        // UTF-16 starts at an even offset.
        areaSize += areaSize % 2;
        areaSize += quint64(placed.length) * (placed.wide ? 2 : 1);
        texts.append(placed);
    }
    std::unique_ptr<quint64[]> block(new quint64[slots + (areaSize + 7) / 8]());
    std::memcpy(block.get(), m_block.get(), slots * sizeof(quint64));
    auto *area = reinterpret_cast<char *>(block.get() + slots);
    quint64 offset = 0;
    for (const Placed &placed : texts) {
        offset += offset % 2;
        const quint64 bytes = quint64(placed.length) * (placed.wide ? 2 : 1);
        if (placed.bytes) {
            if (bytes)
                std::memcpy(area + offset, placed.bytes, bytes);
        } else if (placed.wide) {
            if (bytes)
                std::memcpy(area + offset, changed.constData(), bytes);
        } else {
            for (qsizetype k = 0; k < placed.length; ++k)
                area[offset + quint64(k)] = char(changed.at(k).unicode());
        }
        block[placed.index] = textSlot(offset, placed.length, placed.wide);
        offset += bytes;
    }
    m_block = std::move(block);
    m_nulls &= ~(1u << index);
}
