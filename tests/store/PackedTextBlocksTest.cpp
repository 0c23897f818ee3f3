#include "store/PackedTextBlocks.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A text as a snippet's might be: different from its neighbours, and
// compressible as prose is.
QByteArray textNumbered(int number, int length)
{
    QByteArray text = QByteArray("dear customer number ") + QByteArray::number(number) + ", thank you. ";
    while (text.size() < length)
        text += QByteArray::number(number * 7 % 1000) + " regards ";
    text.truncate(length);
    return text;
}

struct Added {
    PackedTextBlocks::Place place;
    QByteArray text;
};

QByteArray read(PackedTextBlocks::Reader &reader, const Added &added)
{
    return QByteArray(reader.at(added.place), added.text.size());
}

// Texts fill many blocks, each closed (compressed) once full; a reader reads
// every text as it was added, in the order they were added, backwards, and
// jumping between blocks, and a second reader reads on its own.
TEST(PackedTextBlocksTest, TextsReadBackAsAddedWhateverTheOrder)
{
    PackedTextBlocks texts;
    std::vector<Added> added;
    for (int i = 0; i < 2000; ++i) {
        QByteArray text = textNumbered(i, 60 + i % 300);
        added.push_back({texts.add(text.constData(), size_t(text.size())), text});
    }
    ASSERT_GT(added.back().place.block, 3u) << "the texts fill several blocks";
    size_t plain = 0;
    for (const Added &text : added)
        plain += size_t(text.text.size());
    EXPECT_LT(texts.bytesHeld(), plain / 2) << "the full blocks are compressed";

    PackedTextBlocks::Reader reader(texts);
    for (const Added &text : added)
        ASSERT_EQ(read(reader, text), text.text);
    for (auto text = added.rbegin(); text != added.rend(); ++text)
        ASSERT_EQ(read(reader, *text), text->text);
    PackedTextBlocks::Reader other(texts);
    QRandomGenerator random(15);
    for (int i = 0; i < 500; ++i) {
        const Added &text = added[random.bounded(int(added.size()))];
        const Added &another = added[random.bounded(int(added.size()))];
        ASSERT_EQ(read(reader, text), text.text);
        ASSERT_EQ(read(other, another), another.text);
        // What the reader read stays while it reads in the same block.
        const char *bytes = reader.at(text.place);
        for (const Added &neighbour : added) {
            if (neighbour.place.block == text.place.block)
                reader.at(neighbour.place);
        }
        ASSERT_EQ(QByteArray(bytes, text.text.size()), text.text);
    }
}

// A text never spans a block's end: one that does not fit in what is left
// of the open block starts the next; a big one has a block of its own, and
// so does a block that does not compress (kept as it is).
TEST(PackedTextBlocksTest, EveryTextLiesWholeInOneBlock)
{
    PackedTextBlocks texts;
    std::vector<Added> added;
    const auto add = [&texts, &added](const QByteArray &text) {
        added.push_back({texts.add(text.constData(), size_t(text.size())), text});
        return added.back().place;
    };
    const int quarter = int(PackedTextBlocks::blockSize) / 4;
    const PackedTextBlocks::Place first = add(textNumbered(1, quarter));
    for (int i = 0; i < 2; ++i)
        add(textNumbered(2 + i, quarter));
    const PackedTextBlocks::Place last = add(textNumbered(4, quarter));
    EXPECT_EQ(last.block, first.block) << "it fits exactly";
    const PackedTextBlocks::Place next = add(textNumbered(5, 1));
    EXPECT_EQ(next.block, first.block + 1);
    EXPECT_EQ(next.offset, 0u);
    const PackedTextBlocks::Place rest = add(textNumbered(6, int(PackedTextBlocks::blockSize) - 2));
    EXPECT_EQ(rest.block, next.block + 1) << "a big text has a block of its own";
    const PackedTextBlocks::Place after = add(textNumbered(7, quarter));
    EXPECT_EQ(after.block, next.block) << "the open block stays open beside a big text";
    add(textNumbered(8, quarter));
    add(textNumbered(9, quarter));
    // Two bytes short of room, after the one-byte text and its padding.
    const PackedTextBlocks::Place overflow = add(textNumbered(10, quarter));
    EXPECT_GT(overflow.block, next.block) << "it would cross the open block's end";
    EXPECT_EQ(overflow.offset, 0u);

    const auto noise = [](int size, int seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random{quint32(seed)};
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        return bytes;
    };
    for (int i = 0; i < 12; ++i)
        add(noise(quarter / 2, i));
    add(noise(quarter * 2, 99));
    add(QByteArray());
    add(textNumbered(5, 10));
    // An odd-sized text, then one of UTF-16 characters: at an even offset.
    add(textNumbered(6, 11));
    const QString utf16 = QStringLiteral("Καλημέρα");
    const PackedTextBlocks::Place even
        = add(QByteArray(reinterpret_cast<const char *>(utf16.constData()), utf16.size() * 2));
    EXPECT_EQ(even.offset % 2, 0u);

    PackedTextBlocks::Reader reader(texts);
    for (const Added &text : added)
        EXPECT_EQ(read(reader, text), text.text) << "block " << text.place.block << " offset " << text.place.offset;
    for (auto text = added.rbegin(); text != added.rend(); ++text)
        EXPECT_EQ(read(reader, *text), text->text) << "block " << text->place.block;
}

// Cleared and filled again, the blocks hold other texts under the same
// numbers: a reader that had read the former ones reads the new.
TEST(PackedTextBlocksTest, AReaderReadsTheNewTextsAfterAClearing)
{
    PackedTextBlocks texts;
    PackedTextBlocks::Reader reader(texts);
    std::vector<Added> added;
    for (int i = 0; i < 1000; ++i) {
        QByteArray text = textNumbered(i, 150);
        added.push_back({texts.add(text.constData(), size_t(text.size())), text});
    }
    ASSERT_EQ(read(reader, added.front()), added.front().text);
    texts.clear();
    EXPECT_EQ(texts.bytesHeld(), size_t(0));
    std::vector<Added> again;
    for (int i = 0; i < 1000; ++i) {
        QByteArray text = textNumbered(5000 + i, 150);
        again.push_back({texts.add(text.constData(), size_t(text.size())), text});
    }
    ASSERT_EQ(again.front().place.block, added.front().place.block);
    EXPECT_EQ(read(reader, again.front()), again.front().text);
    EXPECT_EQ(read(reader, again.back()), again.back().text);
}

// Indexes grouped by their texts' block, blocks in order, each group in the
// indexes' order.
TEST(PackedTextBlocksTest, IndexesInBlockOrder)
{
    const std::vector<size_t> blocks{3, 0, 3, 1, 0, 5, 1};
    EXPECT_EQ(PackedTextBlocks::inBlockOrder(blocks.size(), [&blocks](size_t index) { return blocks[index]; }),
              (std::vector<qint32>{1, 4, 3, 6, 0, 2, 5}));
    EXPECT_TRUE(PackedTextBlocks::inBlockOrder(0, [](size_t) { return size_t(0); }).empty());
}

// Texts of many blocks read on several threads at once: each index is read
// once, with its own text, whatever the thread that reads its block.
TEST(PackedTextBlocksTest, ManyBlocksReadInParallelGiveEachTextOnce)
{
    PackedTextBlocks texts;
    std::vector<Added> added;
    for (int number = 0; number < 6000; ++number) {
        QByteArray text = textNumbered(number, 150 + number % 300);
        added.push_back({texts.add(text.constData(), size_t(text.size())), text});
    }
    ASSERT_GT(texts.blockCount(), size_t(20));
    const std::vector<qint32> ordered = PackedTextBlocks::inBlockOrder(
        added.size(), [&added](size_t index) { return size_t(added[index].place.block); });
    std::vector<char> right(added.size());
    std::vector<int> reads(added.size());
    texts.readInParallel(
        ordered, [&added](qint32 index) { return added[size_t(index)].place; },
        [&added, &right, &reads](qint32 index, const char *bytes) {
            const QByteArray &text = added[size_t(index)].text;
            right[size_t(index)] = QByteArrayView(bytes, text.size()) == text;
            ++reads[size_t(index)];
        });
    EXPECT_EQ(std::count(right.begin(), right.end(), 1), qsizetype(added.size()));
    EXPECT_EQ(std::count(reads.begin(), reads.end(), 1), qsizetype(added.size()));
    // Nothing to read.
    texts.readInParallel({}, [&added](qint32 index) { return added[size_t(index)].place; },
                         [](qint32, const char *) { FAIL(); });
}

} // namespace
