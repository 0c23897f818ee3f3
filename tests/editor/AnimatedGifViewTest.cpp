#include "editor/AnimatedGifView.h"

#include "GifBytes.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The fixture's frames are red, green and blue, 50 ms each, and the file
// asks to be played once.
QString threeColoursOnce()
{
    return QStringLiteral(ZS_EDITOR_FIXTURES "/three-colours-once.gif");
}

// The colour the view shows in its middle, or none between the three.
char shownColour(AnimatedGifView &view)
{
    const QImage shown = view.grab().toImage();
    const QColor colour = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    if (colour.red() > 200 && colour.green() < 50 && colour.blue() < 50)
        return 'r';
    if (colour.green() > 200 && colour.red() < 50 && colour.blue() < 50)
        return 'g';
    if (colour.blue() > 200 && colour.red() < 50 && colour.green() < 50)
        return 'b';
    return '?';
}

// The view moves through the frames in their order, scaled to its own size,
// and begins again after the last, although the file asks to be played once.
TEST(AnimatedGifViewTest, movesThroughItsFramesAndBeginsAgain)
{
    AnimatedGifView view(threeColoursOnce());
    view.resize(64, 64);
    view.show();
    EXPECT_TRUE(view.isPlaying());

    // What the view shows as each frame comes: none is missed, however slow the machine.
    QString seen;
    QList<int> indexes;
    QObject::connect(&view, &AnimatedGifView::frameShown, &view, [&](int index) {
        seen.append(QLatin1Char(shownColour(view)));
        indexes << index;
    });
    const bool twice = waitUntil([&] { return seen.size() >= 9; }, 20000);
    EXPECT_TRUE(twice) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("rgbrgb"))) << seen.toStdString();
    EXPECT_EQ(indexes.mid(0, 6), QList<int>({0, 1, 2, 0, 1, 2}));
    // Drawn over the whole view, not at the file's 8 × 8 pixels.
    const QImage shown = view.grab().toImage();
    EXPECT_NE(shownColour(view), '?');
    EXPECT_EQ(shown.pixelColor(4, 4), shown.pixelColor(60, 60));
}

// A GIF of a few hundred bytes whose first frame is one pixel, drawn on a
// logical screen of 5,000 × 5,000 like all its later frames: it is within the
// readers' limit and plays, but what it keeps decoded stays within a few MB
// however many frames go by. Before, every frame was kept, decoded, for as
// long as the view was shown.
TEST(AnimatedGifViewTest, AGifOfManyLargeFramesPlaysWithinAFewMegabytes)
{
    QList<QRect> frames{QRect(0, 0, 1, 1)};
    for (int i = 1; i < 12; ++i)
        frames << QRect(0, 0, 5000, 5000);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("large-frames.gif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gifBytes(QSize(5000, 5000), frames, 0));
    file.close();

    AnimatedGifView view(file.fileName());
    view.resize(400, 400);
    view.show();
    ASSERT_TRUE(view.isPlaying());
    constexpr qint64 budget = 4 * 1024 * 1024;
    qint64 mostKept = 0;
    int shown = 0;
    QObject::connect(&view, &AnimatedGifView::frameShown, &view, [&] {
        ++shown;
        mostKept = std::max(mostKept, view.keptFrameBytes());
    });
    // Past the last frame and into the second round.
    EXPECT_TRUE(waitUntil([&] { return shown > frames.size() + 2; }, 60000)) << shown;
    EXPECT_GT(mostKept, 0);
    EXPECT_LE(mostKept, budget);
}

} // namespace
