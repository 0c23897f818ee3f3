#pragma once

#include "store/SettingsEnums.h"

#include <QList>
#include <QVariant>

class Snippet;

// The snippet list's order (its sort setting) in two halves: each snippet's
// sort keys, read from its record on the main thread, and their comparison,
// plain values that any thread may sort.
class SnippetListOrder
{
public:
    // The order the snippet list shows now.
    static SnippetListOrder current();

    // Appends the keys of `snippet` to `keys` (main thread); none (a snippet
    // deleted meanwhile) has empty keys.
    void appendKeys(Snippet *snippet, QList<QVariant> &keys) const;
    // The places 0 … n-1 of the snippets whose keys `keys` holds (as appended),
    // in the list's order; equal keys keep their places' order.
    QList<qsizetype> sortedPlaces(const QList<QVariant> &keys) const;
    // Sorts `snippets` into the list's order (main thread).
    void sort(QList<Snippet *> &snippets) const;

private:
    explicit SnippetListOrder(QList<SortDescriptor> descriptors);

    QList<SortDescriptor> m_descriptors;
};
