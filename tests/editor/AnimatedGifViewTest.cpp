#include "editor/AnimatedGifView.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <QMovie>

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
    ASSERT_NE(view.movie(), nullptr);
    ASSERT_TRUE(view.movie()->isValid());
    EXPECT_EQ(view.movie()->frameCount(), 3);

    // What the view shows as each frame comes: none is missed, however slow the machine.
    QString seen;
    QObject::connect(view.movie(), &QMovie::frameChanged, &view, [&] { seen.append(QLatin1Char(shownColour(view))); });
    const bool twice = waitUntil([&] { return seen.size() >= 9; }, 20000);
    EXPECT_TRUE(twice) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("rgbrgb"))) << seen.toStdString();
    // Drawn over the whole view, not at the file's 8 × 8 pixels.
    EXPECT_EQ(view.movie()->scaledSize(), QSize(64, 64));
    const QImage shown = view.grab().toImage();
    EXPECT_NE(shownColour(view), '?');
    EXPECT_EQ(shown.pixelColor(4, 4), shown.pixelColor(60, 60));
}

} // namespace
