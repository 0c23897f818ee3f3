#include "store/PackedTextBlocks.h"

#include <cstring>

PackedTextBlocks::Place PackedTextBlocks::add(const char *bytes, size_t size)
{
    Place place;
    char *copy = nullptr;
    if (size > blockSize / 4) {
        // A big text has a block of its own.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        place.block = quint32(m_blocks.size() - 1);
        copy = m_blocks.back().get();
    } else {
        m_fillingUsed += m_fillingUsed % 2;
        if (m_blocks.empty() || m_fillingUsed + size > blockSize) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
            m_fillingBlock = m_blocks.size() - 1;
            m_fillingUsed = 0;
        }
        place.block = quint32(m_fillingBlock);
        place.offset = quint32(m_fillingUsed);
        copy = m_blocks[m_fillingBlock].get() + m_fillingUsed;
        m_fillingUsed += size;
    }
    if (size > 0)
        std::memcpy(copy, bytes, size);
    return place;
}

void PackedTextBlocks::clear()
{
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    m_fillingBlock = 0;
    m_fillingUsed = blockSize;
}

PackedFieldBounds PackedFieldBounds::of(qsizetype titleLength, qsizetype abbreviationLength, qsizetype textLength,
                                        bool titleInText)
{
    PackedFieldBounds bounds;
    bounds.m_titleInText = titleInText;
    const qsizetype abbreviationStart = titleInText ? 0 : titleLength;
    bounds.m_titleEnd = quint32(titleLength);
    bounds.m_abbreviationEnd = quint32(abbreviationStart + abbreviationLength);
    bounds.m_textEnd = quint32(abbreviationStart + abbreviationLength + textLength);
    return bounds;
}

qsizetype PackedFieldBounds::start(Field field) const
{
    switch (field) {
    case title:
        return m_titleInText ? qsizetype(m_abbreviationEnd) : 0;
    case abbreviation:
        return m_titleInText ? 0 : qsizetype(m_titleEnd);
    case text:
        break;
    }
    return qsizetype(m_abbreviationEnd);
}

qsizetype PackedFieldBounds::length(Field field) const
{
    switch (field) {
    case title:
        return qsizetype(m_titleEnd);
    case abbreviation:
        return qsizetype(m_abbreviationEnd) - start(abbreviation);
    case text:
        break;
    }
    return qsizetype(m_textEnd - m_abbreviationEnd);
}
