/*
 * Sorts snippets by the descriptors of the current sort setting in two passes. appendKeys reads
 * each snippet's keys into one flat list, one key per descriptor. sortedPlaces then orders the
 * indices by comparing only those stored values, so the comparison never touches a snippet. sort
 * runs both passes and rebuilds the list from the sorted places.
 */
#include "transfer/SnippetListOrder.h"

#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QPartialOrdering>

#include <algorithm>
#include <numeric>

SnippetListOrder::SnippetListOrder(QList<SortDescriptor> descriptors)
    : m_descriptors(std::move(descriptors))
{
}

SnippetListOrder SnippetListOrder::current()
{
    return SnippetListOrder(sortDescriptors(SettingsController::shared().snippetsSortOption()));
}

void SnippetListOrder::appendKeys(Snippet *snippet, QList<QVariant> &keys) const
{
    // A title made from the text reads the store: each key is read once.
    for (const SortDescriptor &descriptor : m_descriptors) {
        if (!snippet)
            keys << QVariant();
        else
            keys << (descriptor.attribute == QLatin1String("title") ? QVariant(snippet->title())
                                                                    : snippet->value(descriptor.attribute));
    }
}

QList<qsizetype> SnippetListOrder::sortedPlaces(const QList<QVariant> &keys) const
{
    const qsizetype keyCount = m_descriptors.size();
    // Keys are laid out keyCount per snippet, so key i of snippet a sits at a * keyCount + i. For
    // example, 2 descriptors and 6 keys give places 0, 1, 2; with no descriptors the result is
    // empty.
    QList<qsizetype> places(keyCount > 0 ? keys.size() / keyCount : 0);
    std::iota(places.begin(), places.end(), 0);
    // The first descriptor whose keys compare Less or Greater decides, and a descending descriptor
    // flips the answer. Pairs that compare equal or unordered fall through to the next descriptor.
    std::stable_sort(places.begin(), places.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype i = 0; i < keyCount; ++i) {
            const QPartialOrdering order = QVariant::compare(keys.at(a * keyCount + i), keys.at(b * keyCount + i));
            if (order == QPartialOrdering::Less)
                return m_descriptors.at(i).ascending;
            if (order == QPartialOrdering::Greater)
                return !m_descriptors.at(i).ascending;
        }
        // Equal under every descriptor counts as not less, so stable_sort keeps the two in the
        // order they were appended.
        return false;
    });
    return places;
}

void SnippetListOrder::sort(QList<Snippet *> &snippets) const
{
    // With no descriptors the list is kept as it is.
    if (m_descriptors.isEmpty())
        return;
    QList<QVariant> keys;
    keys.reserve(snippets.size() * m_descriptors.size());
    for (Snippet *snippet : std::as_const(snippets))
        appendKeys(snippet, keys);
    QList<Snippet *> sorted;
    sorted.reserve(snippets.size());
    for (qsizetype place : sortedPlaces(keys))
        sorted << snippets.at(place);
    snippets = std::move(sorted);
}
