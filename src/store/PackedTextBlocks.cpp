#include "store/PackedTextBlocks.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include <lz4.h>

PackedTextBlocks::PackedTextBlocks() = default;
PackedTextBlocks::~PackedTextBlocks() = default;

PackedTextBlocks::Place PackedTextBlocks::add(const char *bytes, size_t size)
{
    Place place;
    if (size > blockSize / 4) {
        // A big text has a block of its own.
        m_blocks.emplace_back();
        place.block = quint32(m_blocks.size() - 1);
        close(m_blocks.back(), bytes, size);
        return place;
    }
    m_openUsed += m_openUsed % 2;
    if (m_openBlock == noBlock || m_openUsed + size > blockSize) {
        if (m_openBlock != noBlock)
            close(m_blocks[m_openBlock], m_open.get(), m_openUsed);
        if (!m_open)
            m_open = std::make_unique_for_overwrite<char[]>(blockSize);
        m_blocks.emplace_back();
        m_openBlock = m_blocks.size() - 1;
        m_openUsed = 0;
    }
    place.block = quint32(m_openBlock);
    place.offset = quint32(m_openUsed);
    if (size > 0)
        std::memcpy(m_open.get() + m_openUsed, bytes, size);
    m_openUsed += size;
    return place;
}

void PackedTextBlocks::close(Block &block, const char *plain, size_t size)
{
    // The fast compression: a block closes on the main thread while a
    // search's list is made, and the stronger ones take several times as long
    // there for a third less memory.
    const int bound = LZ4_compressBound(int(size));
    auto packed = std::make_unique_for_overwrite<char[]>(size_t(bound));
    const int packedSize = LZ4_compress_default(plain, packed.get(), int(size), bound);
    block.size = quint32(size);
    block.compressed = packedSize > 0 && size_t(packedSize) < size;
    block.packedSize = block.compressed ? quint32(packedSize) : quint32(size);
    block.bytes = std::make_unique_for_overwrite<char[]>(block.packedSize);
    if (block.packedSize > 0)
        std::memcpy(block.bytes.get(), block.compressed ? packed.get() : plain, block.packedSize);
}

namespace {

// The threads that help read blocks: up to three besides the one that asks,
// kept between searches so that none is started at a keystroke.
QThreadPool &readingPool()
{
    // Never destroyed: a search may run while other static objects go at exit.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
        return made;
    }();
    return *pool;
}

} // namespace

void PackedTextBlocks::readRunsInParallel(size_t runs, const std::function<void(Reader &, size_t)> &readRun) const
{
    // Every thread takes the next run not taken yet. The calling thread reads
    // too and waits only for the runs other threads have taken: a worker that
    // starts late, on a busy machine, finds none left and touches nothing
    // but this shared state.
    struct Progress {
        std::atomic<size_t> next{0};
        std::atomic<size_t> done{0};
        std::mutex mutex;
        std::condition_variable allDone;
    };
    const auto progress = std::make_shared<Progress>();
    const auto readTaken = [this, progress, runs, &readRun] {
        std::optional<Reader> reader;
        for (size_t run = progress->next++; run < runs; run = progress->next++) {
            if (!reader)
                reader.emplace(*this);
            readRun(*reader, run);
            if (++progress->done == runs) {
                const std::lock_guard lock(progress->mutex);
                progress->allDone.notify_all();
            }
        }
    };
    // A worker for every few runs: handing one over costs about as much as reading a block.
    constexpr size_t runsPerWorker = 4;
    QThreadPool &pool = readingPool();
    for (size_t worker = 0; worker < std::min(runs / runsPerWorker, size_t(pool.maxThreadCount())); ++worker)
        pool.start(readTaken);
    readTaken();
    std::unique_lock lock(progress->mutex);
    progress->allDone.wait(lock, [&progress, runs] { return progress->done == runs; });
}

void PackedTextBlocks::clear()
{
    std::vector<Block>().swap(m_blocks);
    m_open.reset();
    m_openBlock = noBlock;
    m_openUsed = 0;
    ++m_generation;
}

size_t PackedTextBlocks::bytesHeld() const
{
    size_t held = m_open ? blockSize : 0;
    for (const Block &block : m_blocks)
        held += block.packedSize;
    return held;
}

const char *PackedTextBlocks::Reader::at(Place place)
{
    const PackedTextBlocks &texts = *m_texts;
    if (place.block == texts.m_openBlock)
        return texts.m_open.get() + place.offset;
    const Block &block = texts.m_blocks[place.block];
    if (!block.compressed)
        return block.bytes.get() + place.offset;
    if (place.block != m_block || m_generation != texts.m_generation) {
        // Grown for a big text's block, the buffer shrinks again for the next ordinary one.
        if (m_capacity < block.size || (m_capacity > blockSize && block.size <= blockSize)) {
            m_capacity = std::max<size_t>(block.size, blockSize);
            m_plain = std::make_unique_for_overwrite<char[]>(m_capacity);
        }
        const int size = LZ4_decompress_safe(block.bytes.get(), m_plain.get(), int(block.packedSize), int(block.size));
        // Blocks are only ever written here: one that does not decompress whole is a fault of this program.
        Q_ASSERT(size == int(block.size));
        Q_UNUSED(size);
        m_block = place.block;
        m_generation = texts.m_generation;
    }
    return m_plain.get() + place.offset;
}

PackedFieldBounds PackedFieldBounds::of(qsizetype titleLength, qsizetype abbreviationLength, qsizetype textLength,
                                        bool titleInText)
{
    PackedFieldBounds bounds;
    bounds.m_titleInText = titleInText;
    const qsizetype abbreviationStart = titleInText ? 0 : titleLength;
    bounds.m_titleEnd = quint32(titleLength);
    bounds.m_abbreviationEnd = quint32(abbreviationStart + abbreviationLength);
    bounds.m_textEnd = quint32(abbreviationStart + abbreviationLength + textLength);
    return bounds;
}

qsizetype PackedFieldBounds::start(Field field) const
{
    switch (field) {
    case title:
        return m_titleInText ? qsizetype(m_abbreviationEnd) : 0;
    case abbreviation:
        return m_titleInText ? 0 : qsizetype(m_titleEnd);
    case text:
        break;
    }
    return qsizetype(m_abbreviationEnd);
}

qsizetype PackedFieldBounds::length(Field field) const
{
    switch (field) {
    case title:
        return qsizetype(m_titleEnd);
    case abbreviation:
        return qsizetype(m_abbreviationEnd) - start(abbreviation);
    case text:
        break;
    }
    return qsizetype(m_textEnd - m_abbreviationEnd);
}
