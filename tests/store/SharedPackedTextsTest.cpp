#include "store/SharedPackedTexts.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <array>

namespace {

QByteArray read(SharedPackedTexts::Reader &reader, SharedPackedTexts::Place place, qsizetype size)
{
    return QByteArray(reader.at(place), size);
}

bool samePlace(SharedPackedTexts::Place a, SharedPackedTexts::Place b)
{
    return a.block == b.block && a.offset == b.offset;
}

// Two holders that keep the same bytes for a snippet share one copy; bytes
// that differ are kept apart and stay as they were for whoever holds them,
// until every holder has let go.
TEST(SharedPackedTextsTest, EqualBytesAreKeptOnceAndOthersStayForTheirHolder)
{
    SharedPackedTexts texts;
    SharedPackedTexts::Reader reader = texts.reader();
    const int trayList = 0;
    const int windowCache = 0;
    const QByteArray ascii("dear ana, thank you");
    const SharedPackedTexts::Place first = texts.keep(&trayList, 7, ascii);
    const SharedPackedTexts::Place second = texts.keep(&windowCache, 7, QByteArray(ascii));
    EXPECT_TRUE(samePlace(first, second));
    EXPECT_EQ(texts.bytesKept(), size_t(ascii.size()));

    // Folded another way (or changed since): a copy of its own.
    const QByteArray other("dear ána, thank you");
    const SharedPackedTexts::Place third = texts.keep(&windowCache, 7, other);
    EXPECT_FALSE(samePlace(third, first));
    EXPECT_EQ(read(reader, third, other.size()), other);
    EXPECT_EQ(read(reader, first, ascii.size()), ascii) << "the first holder's bytes stay as they were";

    // Another snippet with the same bytes is not confused with this one.
    EXPECT_EQ(read(reader, texts.keep(&trayList, 8, ascii), ascii.size()), ascii);
    EXPECT_EQ(texts.bytesKept(), size_t(2 * ascii.size() + other.size()));

    // An empty field list is kept too.
    texts.keep(&trayList, 9, QByteArray());

    texts.letGo(&trayList);
    EXPECT_EQ(read(reader, third, other.size()), other) << "still held by the window's cache";
    EXPECT_GT(texts.bytesKept(), size_t(0));
    texts.letGo(&windowCache);
    EXPECT_EQ(texts.bytesKept(), size_t(0));

    // Kept again after everything was freed.
    EXPECT_EQ(read(reader, texts.keep(&trayList, 7, ascii), ascii.size()), ascii);
}

// A snippet changed after its bytes' block was compressed: equal bytes are
// still found shared in the compressed block, changed ones go to the open
// block, and the former stay readable for the holder that kept them.
TEST(SharedPackedTextsTest, ASnippetChangedAfterItsBlockWasCompressed)
{
    SharedPackedTexts texts;
    const int trayList = 0;
    const int windowCache = 0;
    const auto textOf = [](int order, const char *words) {
        return QByteArray("snippet ") + QByteArray::number(order) + ' ' + QByteArray(words).repeated(10);
    };
    std::array<SharedPackedTexts::Place, 2000> kept;
    for (int order = 0; order < int(kept.size()); ++order)
        kept[size_t(order)] = texts.keep(&trayList, quint64(order), textOf(order, "dear customer, "));
    ASSERT_GT(kept.back().block, kept.front().block + 2) << "the first blocks are closed";
    const size_t keptBytes = texts.bytesKept();
    EXPECT_LT(texts.bytesHeld(), keptBytes / 2);

    // The window keeps the same bytes for most: compared with the compressed ones, shared.
    for (int order = 0; order < int(kept.size()); ++order) {
        if (order == 5)
            continue;
        ASSERT_TRUE(
            samePlace(texts.keep(&windowCache, quint64(order), textOf(order, "dear customer, ")), kept[size_t(order)]));
    }
    EXPECT_EQ(texts.bytesKept(), keptBytes);
    const QByteArray changed = textOf(5, "Dear Customer, ");
    const SharedPackedTexts::Place renewed = texts.keep(&windowCache, 5, changed);
    EXPECT_EQ(renewed.block, kept.back().block) << "in the open block";

    SharedPackedTexts::Reader reader = texts.reader();
    EXPECT_EQ(read(reader, kept[5], changed.size()), textOf(5, "dear customer, "));
    EXPECT_EQ(read(reader, renewed, changed.size()), changed);
    EXPECT_EQ(read(reader, kept[6], changed.size()), textOf(6, "dear customer, "));
}

// Several holders let go one after another: the bytes stay while any holds
// them, a holder letting go twice frees nothing more, and the last one
// frees them all.
TEST(SharedPackedTextsTest, TheBytesGoWithTheLastHolder)
{
    SharedPackedTexts texts;
    std::array<int, 4> holders{};
    const QByteArray bytes = QByteArray("kind regards, the support team ").repeated(40);
    std::array<SharedPackedTexts::Place, 4> places;
    for (size_t holder = 0; holder < holders.size(); ++holder) {
        for (quint64 order = 0; order < 200; ++order)
            places[holder] = texts.keep(&holders[holder], order * 4 + holder, bytes + QByteArray::number(order));
    }
    SharedPackedTexts::Reader reader = texts.reader();
    for (size_t holder = 0; holder + 1 < holders.size(); ++holder) {
        texts.letGo(&holders[holder]);
        texts.letGo(&holders[holder]);
        ASSERT_GT(texts.bytesHeld(), size_t(0));
        EXPECT_EQ(read(reader, places.back(), bytes.size() + 3), bytes + "199");
    }
    texts.letGo(&holders.back());
    EXPECT_EQ(texts.bytesKept(), size_t(0));
    EXPECT_EQ(texts.bytesHeld(), size_t(0));
}

} // namespace
