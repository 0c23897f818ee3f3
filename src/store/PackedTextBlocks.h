#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Many small texts kept one after another in blocks, for caches that hold a
// text for each of thousands of snippets: a block of memory for each text
// would cost about as much again as the texts. Texts are added to an open
// block; a full one is compressed, since searches read the texts far less
// often than they keep them. A text lies whole in one block, is added once
// and never moved; a text no longer needed stays in its block, unused, until
// everything is freed. Texts are read through a Reader.
class PackedTextBlocks
{
public:
    // Where an added text lies.
    struct Place {
        quint32 block = 0;
        quint32 offset = 0;
    };

    // Holds the block it read last, decompressed, so that texts read in the
    // order they were added decompress each block once.
    class Reader
    {
    public:
        explicit Reader(const PackedTextBlocks &texts)
            : m_texts(&texts)
        {
        }
        // The bytes of the text at `place`: valid until this reader reads
        // another block, or a text is added.
        const char *at(Place place);

    private:
        const PackedTextBlocks *m_texts;
        static constexpr quint32 none = ~quint32(0);
        quint32 m_block = none;
        quint64 m_generation = 0;
        std::unique_ptr<char[]> m_plain;
        size_t m_capacity = 0;
    };

    PackedTextBlocks();
    ~PackedTextBlocks();
    PackedTextBlocks(const PackedTextBlocks &) = delete;
    PackedTextBlocks &operator=(const PackedTextBlocks &) = delete;

    // Copies `size` bytes in; a text of UTF-16 characters starts at an even offset.
    Place add(const char *bytes, size_t size);
    void clear();

    size_t blockCount() const { return m_blocks.size(); }
    // Counts the clearings.
    quint64 generation() const { return m_generation; }
    // The memory the blocks take (tests, benchmarks).
    size_t bytesHeld() const;

    // The bytes of a full block, compressed (a large text has a block of its own).
    static constexpr size_t blockSize = size_t(64) << 10;

    // The indexes 0..count-1 grouped by the block of each one's text
    // (`blockOf(index)`), blocks in order, each group in the indexes' order:
    // read so, each block is decompressed once.
    template <typename BlockOf> static std::vector<qint32> inBlockOrder(size_t count, BlockOf &&blockOf);

    // Calls `read(index, bytes)` for each index of `ordered` (grouped by the
    // block of each one's text, as inBlockOrder groups them) with the bytes
    // of its text (at `placeOf(index)`). With many blocks to read, several
    // threads read them at once, each block whole on one: `read` must allow
    // that, and no text may be added until this returns.
    template <typename PlaceOf, typename Read>
    void readInParallel(const std::vector<qint32> &ordered, PlaceOf &&placeOf, Read &&read) const;

private:
    // Calls `readRun(reader, run)` once for each of `runs` runs, on the
    // calling thread and on worker threads, each thread through a reader of
    // its own; returns once all are read.
    void readRunsInParallel(size_t runs, const std::function<void(Reader &, size_t)> &readRun) const;

    struct Block {
        // Compressed, or plain when that is no smaller; null for the open block.
        std::unique_ptr<char[]> bytes;
        quint32 size = 0;
        quint32 packedSize = 0;
        bool compressed = false;
    };
    void close(Block &block, const char *plain, size_t size);

    std::vector<Block> m_blocks;
    // The open block's bytes (reused for the next), its index and how much is used.
    static constexpr size_t noBlock = ~size_t(0);
    std::unique_ptr<char[]> m_open;
    size_t m_openBlock = noBlock;
    size_t m_openUsed = 0;
    // Counts the clearings, so that readers drop what they decompressed before.
    quint64 m_generation = 0;
};

template <typename BlockOf> std::vector<qint32> PackedTextBlocks::inBlockOrder(size_t count, BlockOf &&blockOf)
{
    std::vector<size_t> starts;
    for (size_t index = 0; index < count; ++index) {
        const size_t block = blockOf(index);
        if (block >= starts.size())
            starts.resize(block + 1, 0);
        ++starts[block];
    }
    size_t start = 0;
    for (size_t &blockStart : starts)
        start += std::exchange(blockStart, start);
    std::vector<qint32> ordered(count);
    for (size_t index = 0; index < count; ++index)
        ordered[starts[blockOf(index)]++] = qint32(index);
    return ordered;
}

template <typename PlaceOf, typename Read>
void PackedTextBlocks::readInParallel(const std::vector<qint32> &ordered, PlaceOf &&placeOf, Read &&read) const
{
    std::vector<size_t> runStarts;
    for (size_t at = 0; at < ordered.size(); ++at) {
        if (at == 0 || placeOf(ordered[at]).block != placeOf(ordered[at - 1]).block)
            runStarts.push_back(at);
    }
    const size_t runs = runStarts.size();
    runStarts.push_back(ordered.size());
    readRunsInParallel(runs, [&](Reader &reader, size_t run) {
        for (size_t at = runStarts[run]; at < runStarts[run + 1]; ++at)
            read(ordered[at], reader.at(placeOf(ordered[at])));
    });
}

// Where a snippet's title, abbreviation and text lie among the characters
// kept for a search, one after the other. A title that is the start of the
// text (as a generated title is) is kept once, as that start.
class PackedFieldBounds
{
public:
    enum Field { title, abbreviation, text };

    // The fields' lengths in characters; with `titleInText`, the characters
    // kept are the abbreviation's and the text's alone.
    static PackedFieldBounds of(qsizetype titleLength, qsizetype abbreviationLength, qsizetype textLength,
                                bool titleInText);
    qsizetype start(Field field) const;
    qsizetype length(Field field) const;

private:
    // The title's length when it is in the text, else where it ends; then
    // where the abbreviation and the text end. Twelve bytes in all: every
    // snippet's search entry holds these.
    quint32 m_titleEnd : 31 = 0;
    quint32 m_titleInText : 1 = 0;
    quint32 m_abbreviationEnd = 0;
    quint32 m_textEnd = 0;
};
