#include "store/SharedPackedTexts.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Two holders that keep the same bytes for a snippet share one copy; bytes
// that differ are kept apart and stay as they were for whoever holds them,
// until every holder has let go.
TEST(SharedPackedTextsTest, EqualBytesAreKeptOnceAndOthersStayForTheirHolder)
{
    SharedPackedTexts texts;
    const int trayList = 0;
    const int windowCache = 0;
    const QByteArray ascii("dear ana, thank you");
    const char *first = texts.keep(&trayList, 7, ascii);
    const char *second = texts.keep(&windowCache, 7, QByteArray(ascii));
    EXPECT_EQ(first, second);
    EXPECT_EQ(texts.bytesKept(), size_t(ascii.size()));

    // Folded another way (or changed since): a copy of its own.
    const QByteArray other("dear ána, thank you");
    const char *third = texts.keep(&windowCache, 7, other);
    EXPECT_NE(third, first);
    EXPECT_EQ(QByteArray(third, other.size()), other);
    EXPECT_EQ(QByteArray(first, ascii.size()), ascii) << "the first holder's bytes stay as they were";

    // Another snippet with the same bytes is not confused with this one.
    EXPECT_EQ(QByteArray(texts.keep(&trayList, 8, ascii), ascii.size()), ascii);
    EXPECT_EQ(texts.bytesKept(), size_t(2 * ascii.size() + other.size()));

    // An empty field list is kept too.
    EXPECT_NE(texts.keep(&trayList, 9, QByteArray()), nullptr);

    texts.letGo(&trayList);
    EXPECT_EQ(QByteArray(third, other.size()), other) << "still held by the window's cache";
    EXPECT_GT(texts.bytesKept(), size_t(0));
    texts.letGo(&windowCache);
    EXPECT_EQ(texts.bytesKept(), size_t(0));

    // Kept again after everything was freed.
    EXPECT_EQ(QByteArray(texts.keep(&trayList, 7, ascii), ascii.size()), ascii);
}

} // namespace
