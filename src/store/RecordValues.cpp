/*
 * Stores one record's attribute values in a single zeroed block, with a null bitmask beside it.
 * The block is laid out per entity kind by layoutOf: 8-byte slots, then 4-byte text entries, then
 * 1-byte flags, then the texts' characters. readSlot and writeSlot reach fixed-width values by
 * their layout offset, textOffset finds a text by adding up the texts before it, and setText
 * rebuilds the whole block whenever one text changes. Blobs and long texts live in heap QVariants
 * whose pointers sit in 8-byte slots and are freed by freeHeld.
 */
#include "store/RecordValues.h"

#include "store/ManagedObject.h"
#include "store/TextHelpers.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Where each value lies in a record's block: 8-byte values first, then the
// texts' 4-byte entries, then the 1-byte flags; the texts themselves follow.
struct Layout {
    // Byte offset of each attribute's slot, indexed like the entity's attributes.
    std::vector<quint32> offset;
    quint32 textArea = 0; // where the texts start (even, for UTF-16)
};

quint32 widthOf(AttributeKind kind)
{
    switch (kind) {
    case AttributeKind::Boolean:
        return 1;
    case AttributeKind::Text:
        return 4;
    default:
        return 8;
    }
}

// Built for every entity kind on the first call, under the thread-safe initialization of a
// function-local static, and only looked up after that.
const Layout &layoutOf(const EntityDescription &entity)
{
    // Never destroyed, like the entity descriptions it is made from.
    static const auto *layouts = new std::array<Layout, kEntityKindCount>([] {
        std::array<Layout, kEntityKindCount> made;
        for (int kind = 0; kind < kEntityKindCount; ++kind) {
            const auto &attributes = entityDescription(EntityKind(kind)).attributes;
            Layout &layout = made[size_t(kind)];
            layout.offset.resize(attributes.size());
            quint32 next = 0;
            // Example: attributes Text, Integer, Boolean, Text get offsets 8, 0, 16 and 12. The
            // Integer takes 0, the two entries take 8 and 12, and the flag takes 16, which leaves
            // next at 17.
            for (quint32 width : {8u, 4u, 1u}) {
                for (size_t i = 0; i < attributes.size(); ++i) {
                    if (widthOf(attributes[i].kind) != width)
                        continue;
                    layout.offset[i] = next;
                    next += width;
                }
            }
            // Rounded up to even so that a first UTF-16 text is aligned: 17 becomes 18.
            layout.textArea = next + next % 2;
        }
        return made;
    }());
    return (*layouts)[size_t(entity.kind)];
}

// A text's entry: its length in characters, and whether it is UTF-16 (else
// Latin-1) or a UUID in the form this application writes, kept as its 16 bytes.
constexpr quint32 kWideText = quint32(1) << 31;
constexpr quint32 kUuidText = quint32(1) << 30;
constexpr qsizetype kUuidBytes = 16;

qsizetype lengthOf(quint32 entry)
{
    // The low 30 bits are the length; for a UUID this is the length of its written form, not its
    // 16 stored bytes.
    return qsizetype(entry & ~(kWideText | kUuidText));
}
bool isWide(quint32 entry)
{
    return entry & kWideText;
}
bool isUuid(quint32 entry)
{
    return entry & kUuidText;
}
quint64 bytesOf(quint32 entry)
{
    if (isUuid(entry))
        return kUuidBytes;
    // Example: a Latin-1 text of 5 characters takes 5 bytes, and a UTF-16 one takes 10.
    return quint64(lengthOf(entry)) * (isWide(entry) ? 2 : 1);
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

std::unique_ptr<quint64[]> zeroedBlock(quint64 bytes)
{
    // Rounded up to whole 8-byte words and zero-initialized by the trailing (), so 18 bytes give 3
    // words. A zero entry reads as an empty Latin-1 text.
    return std::unique_ptr<quint64[]>(new quint64[(bytes + 7) / 8]());
}

// The fixed-width values, by the layout.
quint64 readSlot(const EntityDescription &entity, const quint64 *block, int index)
{
    const quint32 offset = layoutOf(entity).offset[size_t(index)];
    const auto *bytes = reinterpret_cast<const char *>(block) + offset;
    switch (widthOf(entity.attributes[size_t(index)].kind)) {
    case 1:
        return quint64(quint8(*bytes));
    case 4: {
        quint32 entry;
        std::memcpy(&entry, bytes, sizeof entry);
        return entry;
    }
    default:
        // 8-byte slots come first, so their offsets are multiples of 8 and offset / 8 names the
        // word exactly.
        return block[offset / 8];
    }
}

void writeSlot(const EntityDescription &entity, quint64 *block, int index, quint64 value)
{
    const quint32 offset = layoutOf(entity).offset[size_t(index)];
    auto *bytes = reinterpret_cast<char *>(block) + offset;
    switch (widthOf(entity.attributes[size_t(index)].kind)) {
    case 1:
        *bytes = char(value);
        break;
    case 4: {
        const auto entry = quint32(value);
        std::memcpy(bytes, &entry, sizeof entry);
        break;
    }
    default:
        block[offset / 8] = value;
    }
}

// Where a text starts: the texts lie in attribute order behind the fixed
// values, a null one taking no room and UTF-16 starting at an even offset.
quint64 textOffset(const EntityDescription &entity, const quint64 *block, int index)
{
    quint64 offset = layoutOf(entity).textArea;
    // Walks every text attribute up to index and skips the other kinds, adding padding before each
    // UTF-16 text, the one asked for included. Example: with textArea 18 and a 3-byte Latin-1 text
    // first, a following UTF-16 text starts at 21, padded to 22.
    for (int i = 0; i <= index; ++i) {
        if (entity.attributes[size_t(i)].kind != AttributeKind::Text)
            continue;
        const auto entry = quint32(readSlot(entity, block, i));
        if (isWide(entry))
            offset += offset % 2;
        if (i == index)
            break;
        offset += bytesOf(entry);
    }
    return offset;
}

} // namespace

// Every attribute starts null because all bits of m_nulls are set. The block holds only the fixed
// part, with every text entry zero and no characters.
RecordValues::RecordValues(const EntityDescription &entity)
    : m_nulls(~quint32(0))
    , m_entity(quint8(entity.kind))
    , m_block(zeroedBlock(layoutOf(entity).textArea))
{
}

RecordValues::~RecordValues()
{
    for (size_t i = 0; i < entity().attributes.size(); ++i)
        freeHeld(int(i));
}

void RecordValues::freeHeld(int index)
{
    if (!isHeldApart(kindOf(index)))
        return;
    delete reinterpret_cast<QVariant *>(readSlot(entity(), m_block.get(), index));
    // The slot is zeroed after the delete, so a later freeHeld from setValue or the destructor
    // does not delete the same QVariant again.
    writeSlot(entity(), m_block.get(), index, 0);
}

QVariant RecordValues::value(int index) const
{
    if (isNull(index))
        return {};
    switch (kindOf(index)) {
    case AttributeKind::Text:
        return text(index);
    case AttributeKind::Real:
        return std::bit_cast<double>(readSlot(entity(), m_block.get(), index));
    case AttributeKind::Boolean:
        return readSlot(entity(), m_block.get(), index) != 0;
    case AttributeKind::ToOne:
        return QVariant::fromValue(target(index));
    case AttributeKind::Blob:
    case AttributeKind::LongText:
        // Returns a copy of the held QVariant; the heap one stays with this record.
        return *reinterpret_cast<const QVariant *>(readSlot(entity(), m_block.get(), index));
    case AttributeKind::Integer:
    case AttributeKind::Date:
        break;
    }
    // Integers and dates fall out of the switch and read their slot as a signed 64-bit value.
    return qint64(readSlot(entity(), m_block.get(), index));
}

qint64 RecordValues::integer(int index) const
{
    if (isNull(index))
        return 0;
    switch (kindOf(index)) {
    case AttributeKind::Integer:
    case AttributeKind::Date:
    case AttributeKind::Boolean:
        return qint64(readSlot(entity(), m_block.get(), index));
    default:
        // Other kinds go through value(), so a text converts as QVariant::toLongLong does.
        return value(index).toLongLong();
    }
}

ManagedObject *RecordValues::target(int index) const
{
    return isNull(index) ? nullptr : reinterpret_cast<ManagedObject *>(readSlot(entity(), m_block.get(), index));
}

void RecordValues::setValue(int index, const QVariant &value)
{
    const AttributeKind kind = kindOf(index);
    if (kind == AttributeKind::Text) {
        // A null text is stored as an empty one that takes no room. setText clears its null bit,
        // so the bit has to be set again afterwards.
        setText(index, value.isValid() ? value.toString() : QString());
        if (!value.isValid())
            m_nulls |= 1u << index;
        return;
    }
    freeHeld(index);
    if (!value.isValid()) {
        // One bit per attribute index in a 32-bit mask, so indexes must stay below 32.
        m_nulls |= 1u << index;
        return;
    }
    m_nulls &= ~(1u << index);
    switch (kind) {
    case AttributeKind::Real:
        writeSlot(entity(), m_block.get(), index, std::bit_cast<quint64>(value.toDouble()));
        break;
    case AttributeKind::Boolean:
        writeSlot(entity(), m_block.get(), index, value.toBool() ? 1 : 0);
        break;
    case AttributeKind::ToOne:
        writeSlot(entity(), m_block.get(), index, reinterpret_cast<quint64>(value.value<ManagedObject *>()));
        break;
    case AttributeKind::Blob:
    case AttributeKind::LongText:
        writeSlot(entity(), m_block.get(), index, reinterpret_cast<quint64>(new QVariant(value)));
        break;
    case AttributeKind::Integer:
    case AttributeKind::Date:
    case AttributeKind::Text:
        writeSlot(entity(), m_block.get(), index, quint64(value.toLongLong()));
        break;
    }
}

QString RecordValues::text(int index) const
{
    const auto entry = quint32(readSlot(entity(), m_block.get(), index));
    const char *start = reinterpret_cast<const char *>(m_block.get()) + textOffset(entity(), m_block.get(), index);
    if (isUuid(entry)) {
        std::array<char, 36> characters{};
        writeUuidCharacters(reinterpret_cast<const quint8 *>(start), characters.data());
        return QString::fromLatin1(characters.data(), qsizetype(characters.size()));
    }
    if (isWide(entry))
        return QString(reinterpret_cast<const QChar *>(start), lengthOf(entry));
    return QString::fromLatin1(start, lengthOf(entry));
}

bool RecordValues::textEquals(int index, QStringView text) const
{
    // As the value read: null reads as an empty text.
    if (isNull(index))
        return text.isEmpty();
    const auto entry = quint32(readSlot(entity(), m_block.get(), index));
    // Lengths are compared first, so texts of different lengths are told apart without reading
    // their characters or rebuilding a UUID's written form.
    if (lengthOf(entry) != text.size())
        return false;
    const char *start = reinterpret_cast<const char *>(m_block.get()) + textOffset(entity(), m_block.get(), index);
    if (isUuid(entry)) {
        std::array<char, 36> characters{};
        writeUuidCharacters(reinterpret_cast<const quint8 *>(start), characters.data());
        return QLatin1StringView(characters.data(), qsizetype(characters.size())) == text;
    }
    if (isWide(entry))
        return QStringView(reinterpret_cast<const QChar *>(start), lengthOf(entry)) == text;
    return QLatin1StringView(start, lengthOf(entry)) == text;
}

// The block is made anew with every text in it, `changed` taking the place of
// the former text. Records are made by the thousand at load: nothing but the
// block is allocated here, so that no short-lived memory lies between them.
void RecordValues::setText(int index, const QString &changed)
{
    const Layout &layout = layoutOf(entity());
    const size_t count = entity().attributes.size();
    const std::optional<QUuid> uuid = uuidOfWrittenForm(changed);
    // A UUID in the written form is preferred, then Latin-1, else UTF-16. For example, "abc" gives
    // entry 3, and a one-character text holding U+0109 gives 1 with kWideText set.
    const quint32 changedEntry = quint32(changed.size()) | (uuid ? kUuidText : isLatin1(changed) ? 0 : kWideText);
    quint64 size = layout.textArea;
    // First pass: works out the size the new block needs, adding up every text with the changed
    // entry in place of the former one.
    for (size_t i = 0; i < count; ++i) {
        if (kindOf(int(i)) != AttributeKind::Text)
            continue;
        const quint32 entry = int(i) == index ? changedEntry : quint32(readSlot(entity(), m_block.get(), int(i)));
        if (isWide(entry))
            size += size % 2;
        size += bytesOf(entry);
    }
    std::unique_ptr<quint64[]> block = zeroedBlock(size);
    // Copies the fixed values and entries, the former entry at index included; that entry is
    // overwritten only at the end.
    std::memcpy(block.get(), m_block.get(), layout.textArea);
    auto *bytes = reinterpret_cast<char *>(block.get());
    quint64 offset = layout.textArea;
    for (size_t i = 0; i < count; ++i) {
        if (kindOf(int(i)) != AttributeKind::Text)
            continue;
        const quint32 entry = int(i) == index ? changedEntry : quint32(readSlot(entity(), m_block.get(), int(i)));
        if (isWide(entry))
            offset += offset % 2;
        if (int(i) != index) {
            // Other texts are copied from their offsets in the former block, which are found
            // through that block's own entries. This is why the former block must stay intact
            // until the copy is done.
            std::memcpy(bytes + offset,
                        reinterpret_cast<const char *>(m_block.get()) + textOffset(entity(), m_block.get(), int(i)),
                        bytesOf(entry));
        } else if (uuid) {
            writeUuidBytes(*uuid, reinterpret_cast<quint8 *>(bytes + offset));
        } else if (isWide(entry)) {
            std::memcpy(bytes + offset, changed.constData(), size_t(changed.size()) * sizeof(QChar));
        } else {
            // One byte per character; isLatin1 has checked that each one fits.
            for (qsizetype k = 0; k < changed.size(); ++k)
                bytes[offset + quint64(k)] = char(changed.at(k).unicode());
        }
        offset += bytesOf(entry);
    }
    // The new entry goes in once the former texts are copied from the former block.
    m_block = std::move(block);
    writeSlot(entity(), m_block.get(), index, changedEntry);
    m_nulls &= ~(1u << index);
}
