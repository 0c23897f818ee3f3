#include "library/LetterByLetterLayout.h"

#include "library/SimpleAbbreviationBadge.h"

#include <gtest/gtest.h>

namespace {

// Every letter 10 wide and 12 high, "W" 30 wide; counts the measurements.
struct Measures {
    int calls = 0;
    QSizeF operator()(const QString &character)
    {
        ++calls;
        return {character == QLatin1String("W") ? 30.0 : 10.0, 12.0};
    }
};

LetterByLetterLayout::LetterSizes cacheOf(const QString &text, Measures *measures = nullptr)
{
    Measures local;
    Measures &used = measures ? *measures : local;
    return LetterByLetterLayout::makeCache(LetterByLetterLayout::characters(text),
                                           [&used](const QString &character) { return used(character); });
}

TEST(LetterByLetterLayoutTest, WrapsWordsAndBreaksLongOnesBetweenLetters)
{
    const struct {
        QString text;
        std::optional<qreal> width;
        QSizeF size;
    } cases[] = {
        {"abcd", std::nullopt, {40, 12}}, // unbounded: one line
        {"abcd", 50, {40, 12}}, // fits
        {"ab cd", 30, {20, 24}}, // the second word on its own line, its blank dropped
        {"abcdefg", 30, {30, 36}}, // one long word fills each line
        {"aWb", 20, {30, 36}}, // a letter wider than the line stands alone
        {"", 30, {0, 0}},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(LetterByLetterLayout::sizeThatFits(cacheOf(each.text), each.width), each.size)
            << each.text.toStdString() << " " << each.width.value_or(-1);
    }
}

TEST(LetterByLetterLayoutTest, PlacesEveryLineFlushAndDropsTheBlankThatStartsOne)
{
    const LetterByLetterLayout::LetterSizes cache = cacheOf("ab cd");
    ASSERT_EQ(cache.words, (QList<QString>{"ab", " cd"}));
    const QList<std::optional<QPointF>> placed = LetterByLetterLayout::placeSubviews(cache, QRectF(5, 0, 30, 24));
    ASSERT_EQ(placed.size(), 5);
    EXPECT_EQ(placed[0], QPointF(5, 0));
    EXPECT_EQ(placed[1], QPointF(15, 0));
    EXPECT_EQ(placed[2], std::nullopt);
    EXPECT_EQ(placed[3], QPointF(5, 12));
    EXPECT_EQ(placed[4], QPointF(15, 12));
    // Exactly as wide as measured: no wrap.
    const QList<std::optional<QPointF>> oneLine = LetterByLetterLayout::placeSubviews(cache, QRectF(0, 0, 50, 12));
    EXPECT_EQ(oneLine[4], QPointF(40, 0));
}

TEST(LetterByLetterLayoutTest, MeasuresRepeatedLettersOnce)
{
    Measures measures;
    const LetterByLetterLayout::LetterSizes cache = cacheOf("aaaab", &measures);
    EXPECT_EQ(measures.calls, 2);
    EXPECT_EQ(cache.wordWidths, QList<qreal>{50});
    EXPECT_EQ(cache.letterHeight, 12);
}

TEST(LetterByLetterLayoutTest, AnEmptyBadgeDrawsNothing)
{
    SimpleAbbreviationBadge empty(QString(), true);
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_EQ(empty.heightForWidth(100), 0);
    SimpleAbbreviationBadge badge(QStringLiteral("loremipsum"), true);
    // Narrower than the text: it wraps onto more lines instead of widening.
    EXPECT_GT(badge.heightForWidth(40), badge.heightForWidth(400));
}

} // namespace
