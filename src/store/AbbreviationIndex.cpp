/*
 * Keeps every snippet that has an abbreviation in one linearly probed table of hash-and-record
 * slots whose capacity is a power of two, so masking a hash with capacity − 1 gives its home slot.
 * update removes the old entry, then inserts the new one, growing first when the load would pass
 * seven eighths; growTo reinserts each occupied slot into a fresh table. remove closes the gap it
 * leaves so that probes, which stop at the first free slot, still reach later entries. candidates
 * walks the run from the typed word's home, confirms each hash match against the snippet's own
 * abbreviation, and sorts the matches by store order.
 */
#include "store/AbbreviationIndex.h"

#include "store/Snippet.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// The table is grown before it is fuller than this (in eighths): runs stay short.
constexpr size_t kMostEighthsFull = 7;
constexpr size_t kSmallestCapacity = 16;

// Doubles from 16 until the count fits within seven eighths, keeping a power of two for the
// masking. Example: 15 entries need 120 eighths, more than 16 × 7 = 112, so the capacity becomes
// 32.
size_t capacityFor(size_t count)
{
    size_t capacity = kSmallestCapacity;
    while (count * 8 > capacity * kMostEighthsFull)
        capacity *= 2;
    return capacity;
}

} // namespace

AbbreviationIndex::AbbreviationIndex() = default;
AbbreviationIndex::~AbbreviationIndex() = default;

QString AbbreviationIndex::foldedKey(const QString &abbreviation)
{
    return abbreviation.toCaseFolded().normalized(QString::NormalizationForm_C);
}

size_t AbbreviationIndex::hashOf(const QString &abbreviation)
{
    return qHash(foldedKey(abbreviation), size_t(0));
}

void AbbreviationIndex::reserve(qsizetype count)
{
    // The larger of the asked and the present count is used, and the table is only ever grown,
    // never shrunk.
    const size_t wanted = capacityFor(size_t(std::max<qsizetype>(count, m_count)));
    if (wanted > m_capacity)
        growTo(wanted);
}

void AbbreviationIndex::growTo(size_t capacity)
{
    // The old slots stay alive while insert writes into the new table; m_count is left unchanged
    // because the same entries return.
    std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique<Slot[]>(capacity));
    const size_t oldCapacity = std::exchange(m_capacity, capacity);
    for (size_t slot = 0; slot < oldCapacity; ++slot) {
        if (old[slot].snippet)
            insert(old[slot]);
    }
}

void AbbreviationIndex::insert(Slot entry)
{
    // This relies on a free slot existing, which the load check before each insert keeps; with a
    // full table the loop would not end.
    size_t slot = home(entry.hash);
    while (m_slots[slot].snippet)
        slot = next(slot);
    m_slots[slot] = entry;
}

void AbbreviationIndex::update(ManagedObject *snippet, const QString &oldAbbreviation, const QString &newAbbreviation)
{
    // Removing first means a snippet is held at most once; an empty new abbreviation only drops
    // the old entry.
    remove(snippet, oldAbbreviation);
    if (newAbbreviation.isEmpty())
        return;
    // On a fresh index the capacity is 0, so the first entry allocates 16 slots. At 16 slots, 14
    // entries fit (112 ≤ 112); the 15th grows the table to 32.
    if (size_t(m_count + 1) * 8 > m_capacity * kMostEighthsFull)
        growTo(capacityFor(size_t(m_count + 1)));
    insert({hashOf(newAbbreviation), snippet});
    ++m_count;
}

void AbbreviationIndex::remove(ManagedObject *snippet, const QString &abbreviation)
{
    // The count check also covers a table that was never allocated.
    if (abbreviation.isEmpty() || m_count == 0)
        return;
    const size_t hash = hashOf(abbreviation);
    size_t slot = home(hash);
    // The probe matches both the record and the hash; reaching a free slot means the pair isn't
    // held.
    while (m_slots[slot].snippet && !(m_slots[slot].snippet == snippet && m_slots[slot].hash == hash))
        slot = next(slot);
    if (!m_slots[slot].snippet)
        return;
    // The entries after the freed slot in its run move back where their
    // probing would look for them first, so that no run is broken.
    size_t free = slot;
    for (size_t later = next(free); m_slots[later].snippet; later = next(later)) {
        const size_t wanted = home(m_slots[later].hash);
        // An entry may fill the freed slot only if its home lies cyclically outside (free, later].
        // With 16 slots, free 3 and later 5: home 2 moves back, home 4 stays. Wrapped, free 15 and
        // later 1: home 14 moves, home 0 stays.
        const bool reachesFree
            = free <= later ? (wanted <= free || wanted > later) : (wanted <= free && wanted > later);
        if (reachesFree) {
            m_slots[free] = m_slots[later];
            free = later;
        }
    }
    m_slots[free] = Slot{};
    --m_count;
}

AbbreviationIndex::Snippets AbbreviationIndex::candidates(const QString &typed) const
{
    Snippets found;
    if (m_count == 0 || typed.isEmpty())
        return found;
    const QString key = foldedKey(typed);
    const size_t hash = qHash(key, size_t(0));
    // The whole run is walked, because entries of other hashes can lie between one abbreviation's
    // snippets.
    for (size_t slot = home(hash); m_slots[slot].snippet; slot = next(slot)) {
        if (m_slots[slot].hash != hash)
            continue;
        // Typed as stored (the usual case), it folds alike without folding it.
        auto *snippet = static_cast<const Snippet *>(m_slots[slot].snippet);
        if (snippet->textValueEquals(Snippet::abbreviationAttribute, typed)
            || foldedKey(snippet->abbreviation()) == key)
            found.append(m_slots[slot].snippet);
    }
    // Slot order follows hashes and insertion history, so sorting restores the store order callers
    // expect.
    std::sort(found.begin(), found.end(),
              [](const ManagedObject *a, const ManagedObject *b) { return a->storeOrder() < b->storeOrder(); });
    return found;
}
