#include "richtext/PictureReading.h"
#include "richtext/UnshownPicture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

QPalette paletteOf(QColor window, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

int pixelsOf(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

} // namespace

// The sentence is written in the palette's text colour on its own window
// colour, so that it reads on a light or a dark page; the box takes the size
// the text gives it, or its own no wider than the text; a box too small for
// the sentence is crossed, and still carries it.
TEST(UnshownPicture, TheSentenceIsWrittenReadablyAtTheSizeTheTextGives)
{
    const QString sentence = PictureReading::tooLargeProblem();
    constexpr qreal scale = 2;
    const struct {
        const char *name;
        QSizeF shownAs;
        qreal widest;
        bool written;
        QSizeF size; // the width alone where the height follows the sentence
    } cases[] = {
        {"its own size", {}, 0, true, {240, -1}},
        {"its own size in a narrow text", {}, 150, true, {150, -1}},
        {"its own size in a text too narrow to write in", {}, 60, false, {32, 32}},
        {"the size the text gives", {300, 150}, 0, true, {300, 150}},
        {"the size the text gives, in a narrower text", {600, 300}, 200, true, {200, 100}},
        {"a size too small to write in", {40, 20}, 0, false, {40, 20}},
        {"a large size, drawn smaller and stretched", {8000, 4000}, 0, true, {1024, 512}},
    };
    for (const auto &[appearance, palette] : {std::pair{"light", paletteOf(QColor(0xef, 0xef, 0xef), Qt::black)},
                                              std::pair{"dark", paletteOf(QColor(0x2b, 0x2b, 0x2e), Qt::white)}}) {
        for (const auto &box : cases) {
            SCOPED_TRACE(std::string(appearance) + ", " + box.name);
            const QImage standIn = UnshownPicture::standIn(sentence, box.shownAs, box.widest, scale, palette);
            EXPECT_EQ(UnshownPicture::sentenceOf(standIn), sentence);
            EXPECT_EQ(standIn.devicePixelRatio(), scale);
            EXPECT_NEAR(standIn.deviceIndependentSize().width(), box.size.width(), 1);
            if (box.size.height() > 0) {
                EXPECT_NEAR(standIn.deviceIndependentSize().height(), box.size.height(), 1);
            }
            EXPECT_EQ(standIn.pixelColor(3, standIn.height() / 2), palette.color(QPalette::Window));
            const int written = pixelsOf(standIn, palette.color(QPalette::WindowText));
            EXPECT_EQ(written > 100, box.written) << written;
        }
    }
}
