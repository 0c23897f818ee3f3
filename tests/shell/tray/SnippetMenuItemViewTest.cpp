#include "shell/tray/SnippetMenuItemView.h"

#include "support/SystemIconTheme.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QImage>

namespace {

// How much ink lies in the columns [from, to) of the picture, in points.
int inkedPixels(const QImage &image, int fromPoint, int toPoint)
{
    const qreal scale = image.devicePixelRatio();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = int(fromPoint * scale); x < int(toPoint * scale) && x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                ++count;
        }
    }
    return count;
}

// The brightest fully drawn colour: white ink or black ink.
int brightestOpaqueGrey(const QImage &image)
{
    int brightest = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                brightest = std::max(brightest, qGray(pixel));
        }
    }
    return brightest;
}

TEST(SnippetMenuItemView, PictureIsThreeHundredPointsWideAtTwiceTheScale)
{
    SnippetMenuItemView view;
    view.title = "Greeting";
    view.abbreviation = QString("grt");
    const QImage picture = view.render();
    EXPECT_EQ(view.size().width(), 300);
    EXPECT_EQ(picture.width(), 600);
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.height(), view.size().height() * 2);
}

// Each type's symbol is drawn as a shape in the ink, in light and dark menus:
// the image type's full-colour theme picture was a solid blob of ink.
TEST(SnippetMenuItemView, EveryTypesSymbolIsAShapeNotABlob)
{
    if (!SystemIconTheme::installed())
        GTEST_SKIP() << "no system icon theme";
    // A theme that has the image type's picture in full colour.
    SystemIconTheme theme;
    constexpr int iconPoints = 16;
    for (const bool dark : {false, true}) {
        for (const SnippetType type : EnumCases<SnippetType>::all) {
            SnippetMenuItemView view;
            view.title = "Logo";
            view.type = type;
            view.isDark = dark;
            const QImage picture = view.render();
            const int side = int(iconPoints * picture.devicePixelRatio());
            const int inked = inkedPixels(picture, 0, iconPoints);
            EXPECT_GT(inked, 0) << int(type) << (dark ? " dark" : " light");
            EXPECT_LT(inked, side * side / 2) << int(type) << (dark ? " dark" : " light");
        }
    }
}

TEST(SnippetMenuItemView, BadgeAndCountStandAtTheTrailingEdgeOnlyWhenGiven)
{
    SnippetMenuItemView plain;
    plain.title = "T";
    EXPECT_EQ(inkedPixels(plain.render(), 150, 300), 0) << "no badge, no gap filled";

    SnippetMenuItemView empty = plain;
    empty.abbreviation = QString();
    EXPECT_EQ(inkedPixels(empty.render(), 150, 300), 0) << "an empty abbreviation shows no badge";

    SnippetMenuItemView badged = plain;
    badged.abbreviation = QString("sig");
    EXPECT_GT(inkedPixels(badged.render(), 250, 300), 0);

    SnippetMenuItemView counted = plain;
    counted.useCount = 1234;
    EXPECT_GT(inkedPixels(counted.render(), 250, 300), 0);
}

TEST(SnippetMenuItemView, FolderLineMakesASecondRow)
{
    SnippetMenuItemView view;
    view.title = "Greeting";
    view.useCount = 3;
    const int oneRow = view.size().height();
    view.categoryName = QString("Work");
    EXPECT_GT(view.size().height(), oneRow);
}

TEST(SnippetMenuItemView, DarkMenusGetWhiteInkAndLightOnesBlack)
{
    SnippetMenuItemView view;
    view.title = "Greeting with a long enough title";
    view.abbreviation = QString("grt");
    view.isDark = false;
    const int lightBrightest = brightestOpaqueGrey(view.render());
    view.isDark = true;
    const int darkBrightest = brightestOpaqueGrey(view.render());
    ASSERT_GE(lightBrightest, 0);
    EXPECT_LT(lightBrightest, 60);
    EXPECT_GT(darkBrightest, 200);
}

} // namespace

namespace {

// The badge and the count go with the title's size: an entry that has them is
// no taller than one without, at any desktop font size.
TEST(SnippetMenuItemView, BadgeAndCountKeepToTheTitlesSize)
{
    const QFont desktop = QGuiApplication::font();
    for (const qreal points : {9.0, 11.0, 13.0}) {
        QFont font = desktop;
        font.setPointSizeF(points);
        QGuiApplication::setFont(font);
        SnippetMenuItemView plain;
        plain.title = "Greeting";
        SnippetMenuItemView full = plain;
        full.abbreviation = QString("grt");
        full.useCount = 1234;
        EXPECT_EQ(full.size().height(), plain.size().height()) << points;
    }
    QGuiApplication::setFont(desktop);
}

} // namespace
