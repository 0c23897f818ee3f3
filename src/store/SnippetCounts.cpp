/*
 * Keeps the per-place and per-folder tallies up to date from each snippet's reported move. The
 * snippet itself remembers its previous place, while this object remembers only the folder each
 * live snippet is counted in.
 */
#include "store/SnippetCounts.h"

#include <numeric>

void SnippetCounts::update(const ManagedObject *snippet, int previous, int place, const ManagedObject *folder)
{
    const bool live = place != kNotCounted && place != kTrash;
    const ManagedObject *countedIn = live ? folder : nullptr;
    const ManagedObject *previousFolder = m_folderOf.value(snippet);
    // The folder tally changes only when the counted folder changes, so a type change inside one
    // folder leaves it alone. A folder whose count falls to zero leaves the map.
    if (previousFolder != countedIn) {
        if (previousFolder && --m_inFolder[previousFolder] == 0)
            m_inFolder.remove(previousFolder);
        if (countedIn) {
            ++m_inFolder[countedIn];
            m_folderOf.insert(snippet, countedIn);
        } else {
            m_folderOf.remove(snippet);
        }
    }
    if (previous == place)
        return;
    if (previous != kNotCounted)
        --m_counts[size_t(previous)];
    if (place != kNotCounted)
        ++m_counts[size_t(place)];
}

int SnippetCounts::live() const
{
    // Sums places 0 to 9 (the type codes and kOtherType), leaving out the trash at index 10.
    return std::accumulate(m_counts.begin(), m_counts.begin() + kTrash, 0);
}
