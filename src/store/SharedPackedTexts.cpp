#include "store/SharedPackedTexts.h"

#include <algorithm>
#include <cstring>

SharedPackedTexts &SharedPackedTexts::shared()
{
    // Never destroyed: the caches that hold its bytes may outlive any other
    // static object at exit.
    static auto *const texts = new SharedPackedTexts;
    return *texts;
}

SharedPackedTexts::SharedPackedTexts()
    : m_reader(m_texts)
{
}

SharedPackedTexts::Place SharedPackedTexts::keep(const void *holder, quint64 storeOrder, QByteArrayView bytes)
{
    const std::unique_lock changing(m_changing);
    if (std::find(m_holders.begin(), m_holders.end(), holder) == m_holders.end())
        m_holders.push_back(holder);
    if (storeOrder >= m_latest.size())
        m_latest.resize(storeOrder + 1);
    Kept &latest = m_latest[storeOrder];
    if (latest.size == quint32(bytes.size())) {
        if (bytes.isEmpty() || std::memcmp(m_reader.at(latest.place), bytes.data(), size_t(bytes.size())) == 0)
            return latest.place;
    }
    latest.place = m_texts.add(bytes.data(), size_t(bytes.size()));
    latest.size = quint32(bytes.size());
    m_bytesKept += size_t(bytes.size());
    return latest.place;
}

size_t SharedPackedTexts::latestBlockOf(quint64 storeOrder) const
{
    if (storeOrder >= m_latest.size() || m_latest[storeOrder].size == absent)
        return blockCount();
    return m_latest[storeOrder].place.block;
}

void SharedPackedTexts::reserve(quint64 storeOrders)
{
    // Grown one snippet at a time, the list would hold up to twice the room it needs.
    if (storeOrders > m_latest.capacity())
        m_latest.reserve(storeOrders);
}

void SharedPackedTexts::letGo(const void *holder)
{
    std::erase(m_holders, holder);
    if (!m_holders.empty())
        return;
    const std::unique_lock changing(m_changing);
    std::vector<Kept>().swap(m_latest);
    m_texts.clear();
    m_bytesKept = 0;
}
