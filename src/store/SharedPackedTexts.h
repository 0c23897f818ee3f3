#pragma once

#include "store/PackedTextBlocks.h"

#include <QByteArrayView>

#include <shared_mutex>
#include <vector>

// The searched texts of each snippet, kept once for every cache that keeps
// them. The tray menu's search and the main window's each keep a snippet's
// title, abbreviation and text for matching, with their case folded a byte a
// character where they allow it (CaseFoldedFields), so that for nearly every
// snippet the two keep the same bytes. Bytes are shared only where they are
// equal; each holder reads them as it made them. Kept bytes never move and
// stay until every holder has let go. They are kept compressed a block at a
// time (PackedTextBlocks): each holder reads them through a Reader of its own.
// Kept and let go on the main thread; read there, or on another thread that
// holds them unchanged meanwhile (holdForReading).
class SharedPackedTexts
{
public:
    using Place = PackedTextBlocks::Place;
    using Reader = PackedTextBlocks::Reader;

    static SharedPackedTexts &shared();
    SharedPackedTexts();

    // Where bytes equal to `bytes` stay for `holder`: those last kept for the
    // snippet of `storeOrder` when they are equal, else a copy.
    Place keep(const void *holder, quint64 storeOrder, QByteArrayView bytes);
    // A cursor over the kept bytes, for one holder's reading.
    Reader reader() const { return Reader(m_texts); }
    // Reads the kept bytes of many snippets, on several threads when there
    // are many (PackedTextBlocks::readInParallel).
    template <typename PlaceOf, typename Read>
    void readInParallel(const std::vector<qint32> &ordered, PlaceOf &&placeOf, Read &&read) const
    {
        m_texts.readInParallel(ordered, std::forward<PlaceOf>(placeOf), std::forward<Read>(read));
    }
    // While the returned lock is held, no bytes are kept or freed: another
    // thread reads them safely (a keeping on the main thread waits).
    std::shared_lock<std::shared_mutex> holdForReading() const { return std::shared_lock(m_changing); }
    // Changes each time every kept byte is freed: places taken before are gone.
    quint64 generation() const { return m_texts.generation(); }
    // Blocks are numbered from zero up to this (PackedTextBlocks::inBlockOrder).
    size_t blockCount() const { return m_texts.blockCount(); }
    // The block of the bytes last kept for the snippet of `storeOrder`, or
    // blockCount() for none: those that a new keeping compares with.
    size_t latestBlockOf(quint64 storeOrder) const;
    // `holder` reads none of the bytes it was given any more. Once no holder
    // keeps any, they are all freed.
    void letGo(const void *holder);

    // Room for the snippets up to this store order, made at once.
    void reserve(quint64 storeOrders);

    // The bytes kept in all, and the memory they take compressed (tests, benchmarks).
    size_t bytesKept() const { return m_bytesKept; }
    size_t bytesHeld() const { return m_texts.bytesHeld(); }

private:
    static constexpr quint32 absent = ~quint32(0);
    struct Kept {
        PackedTextBlocks::Place place;
        quint32 size = absent;
    };

    mutable std::shared_mutex m_changing;
    PackedTextBlocks m_texts;
    // Reads the last kept bytes to compare them with those to keep.
    Reader m_reader;
    // The bytes last kept for each snippet, by store order.
    std::vector<Kept> m_latest;
    std::vector<const void *> m_holders;
    size_t m_bytesKept = 0;
};
