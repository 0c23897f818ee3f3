#include "platform/x11/SynthesizedKeyLog.h"

namespace {
constexpr qint64 kExpiryMs = 2000;
}

SynthesizedKeyLog &SynthesizedKeyLog::shared()
{
    static SynthesizedKeyLog log;
    return log;
}

void SynthesizedKeyLog::noteSent(quint32 nativeKeyCode, bool press)
{
    QMutexLocker lock(&m_mutex);
    if (!m_clock.isValid())
        m_clock.start();
    const qint64 now = m_clock.elapsed();
    dropExpiredLocked(now);
    m_sent.push_back({nativeKeyCode, press, now});
    ++m_sentCount;
}

bool SynthesizedKeyLog::takeOwnEvent(quint32 nativeKeyCode, bool press)
{
    QMutexLocker lock(&m_mutex);
    if (m_sent.empty())
        return false;
    dropExpiredLocked(m_clock.elapsed());
    for (auto it = m_sent.begin(); it != m_sent.end(); ++it) {
        if (it->nativeKeyCode == nativeKeyCode && it->press == press) {
            m_sent.erase(it);
            ++m_seenCount;
            return true;
        }
    }
    return false;
}

quint64 SynthesizedKeyLog::sentCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_sentCount;
}

quint64 SynthesizedKeyLog::seenCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_seenCount;
}

bool SynthesizedKeyLog::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_sent.empty();
}

void SynthesizedKeyLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_seenCount += m_sent.size();
    m_sent.clear();
}

void SynthesizedKeyLog::dropExpiredLocked(qint64 nowMs)
{
    while (!m_sent.empty() && nowMs - m_sent.front().sentAtMs > kExpiryMs) {
        m_sent.pop_front();
        ++m_seenCount;
    }
}
