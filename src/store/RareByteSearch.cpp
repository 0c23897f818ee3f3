#include "store/RareByteSearch.h"

#include <cstring>

namespace {

// How often a byte comes in the texts of a library, most often first: the
// term is looked for by its byte that comes last here. Bytes not listed
// (capitals are folded away, punctuation, accented letters) are rarer still.
constexpr char kBytesByFrequency[] = " etaoinsrhldcumfpgwybvk.,0123456789xjqz";

int frequencyRank(uchar byte)
{
    const char *found = std::strchr(kBytesByFrequency, byte == 0 ? 0x7f : char(byte));
    return found ? int(sizeof(kBytesByFrequency)) - int(found - kBytesByFrequency) : 0;
}

} // namespace

RareByteSearch::RareByteSearch(QByteArrayView term, const Folds *fold)
    : m_term(term.toByteArray())
    , m_fold(fold)
{
    // The bytes that other bytes fold to can't be found by memchr alone.
    std::array<bool, 256> reachedByOthers{};
    if (fold) {
        for (size_t byte = 0; byte < 256; ++byte) {
            if ((*fold)[byte] != byte)
                reachedByOthers[(*fold)[byte]] = true;
        }
    }
    int rarest = 0;
    for (qsizetype position = 0; position < m_term.size(); ++position) {
        const auto byte = uchar(m_term.at(position));
        if (reachedByOthers[byte] || (fold && (*fold)[byte] != byte))
            continue;
        const int rank = frequencyRank(byte);
        if (m_anchor < 0 || rank < rarest) {
            m_anchor = position;
            rarest = rank;
        }
    }
}

bool RareByteSearch::isIn(const char *text, qsizetype size) const
{
    const qsizetype length = m_term.size();
    if (size < length)
        return false;
    const auto *term = reinterpret_cast<const uchar *>(m_term.constData());
    const auto anchorByte = int(term[m_anchor]);
    const auto *at = reinterpret_cast<const uchar *>(text) + m_anchor;
    // The last place the rare byte can be with the whole term in the text.
    const auto *last = reinterpret_cast<const uchar *>(text) + (size - length) + m_anchor;
    while (at <= last) {
        const auto *found = static_cast<const uchar *>(std::memchr(at, anchorByte, size_t(last - at) + 1));
        if (!found)
            return false;
        const uchar *start = found - m_anchor;
        if (m_fold) {
            const Folds &fold = *m_fold;
            qsizetype matched = 0;
            while (matched < length && fold[start[matched]] == term[matched])
                ++matched;
            if (matched == length)
                return true;
        } else if (std::memcmp(start, term, size_t(length)) == 0) {
            return true;
        }
        at = found + 1;
    }
    return false;
}
