#pragma once

#include "store/PackedTextBlocks.h"

#include <QByteArrayView>

#include <vector>

// The searched texts of each snippet, kept once for every cache that keeps
// them. The tray menu's search and the main window's each keep a snippet's
// title, abbreviation and text for matching, with their case folded a byte a
// character where they allow it (CaseFoldedFields), so that for nearly every
// snippet the two keep the same bytes. Bytes are shared only where they are
// equal; each holder reads them as it made them. Kept bytes never move and stay until every
// holder has let go. Used from the main thread.
class SharedPackedTexts
{
public:
    static SharedPackedTexts &shared();

    // Bytes equal to `bytes` that stay in place for `holder`: those last kept
    // for the snippet of `storeOrder` when they are equal, else a copy.
    const char *keep(const void *holder, quint64 storeOrder, QByteArrayView bytes);
    // `holder` reads none of the bytes it was given any more. Once no holder
    // keeps any, they are all freed.
    void letGo(const void *holder);

    // Room for the snippets up to this store order, made at once.
    void reserve(quint64 storeOrders);

    // The bytes kept in all (tests, benchmarks).
    size_t bytesKept() const { return m_bytesKept; }

private:
    static constexpr quint32 absent = ~quint32(0);
    struct Kept {
        PackedTextBlocks::Place place;
        quint32 size = absent;
    };

    PackedTextBlocks m_texts;
    // The bytes last kept for each snippet, by store order.
    std::vector<Kept> m_latest;
    std::vector<const void *> m_holders;
    size_t m_bytesKept = 0;
};
