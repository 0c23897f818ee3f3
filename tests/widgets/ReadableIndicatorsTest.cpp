// An unchecked check box or radio button stays visible on a dark panel: its
// edge stands out from the panel; a light palette draws as the desktop style.

#include "widgets/ReadableIndicators.h"

#include "support/DarkPalette.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kMargin = 4;

struct Indicator {
    QStyle::PrimitiveElement element;
    QStyle::PixelMetric width;
    QStyle::PixelMetric height;
    const char *name;
};

const Indicator kIndicators[] = {
    {QStyle::PE_IndicatorCheckBox, QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight, "check box"},
    {QStyle::PE_IndicatorRadioButton, QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight,
     "radio button"},
};

// The indicator drawn unchecked by `style` on a panel of `palette`'s
// AlternateBase, as the settings panes and Quick Setup show it.
QImage drawn(const QStyle &style, const Indicator &indicator, const QPalette &palette, QRect *where = nullptr)
{
    QStyleOptionButton option;
    option.palette = palette;
    option.state = QStyle::State_Enabled | QStyle::State_Off;
    option.rect = QRect(kMargin, kMargin, style.pixelMetric(indicator.width), style.pixelMetric(indicator.height));
    if (where)
        *where = option.rect;
    QImage image(option.rect.width() + 2 * kMargin, option.rect.height() + 2 * kMargin, QImage::Format_RGB32);
    image.fill(palette.color(QPalette::AlternateBase));
    QPainter painter(&image);
    style.drawPrimitive(indicator.element, &option, &painter);
    painter.end();
    return image;
}

// How much the outline stands out from the panel where it stands out least:
// looking inwards from each corner and from the middle of each side, pixel
// by pixel up to half way to the centre, the pixel that stands out most
// (with its neighbours, for the softened pixels of a round edge).
double edgeContrast(const QImage &image, const QRect &rect, const QColor &panel)
{
    double least = 21;
    const QPointF centre = QRectF(rect).center();
    for (const QPoint &start : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight(),
                                QPoint(rect.center().x(), rect.top()), QPoint(rect.center().x(), rect.bottom()),
                                QPoint(rect.left(), rect.center().y()), QPoint(rect.right(), rect.center().y())}) {
        const QPointF way = (centre - QPointF(start)) / 2;
        const int steps = int(std::max(std::abs(way.x()), std::abs(way.y())));
        double most = 1;
        for (int step = 0; step <= steps; ++step) {
            const QPoint at = start + (way * step / std::max(steps, 1)).toPoint();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    most = std::max(most, ReadableIcon::contrastRatio(image.pixelColor(at + QPoint(dx, dy)), panel));
        }
        least = std::min(least, most);
    }
    return least;
}

TEST(ReadableIndicatorsTest, anUncheckedBoxsEdgeStandsOutFromADarkPanel)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    ReadableIndicatorStyle readable(QStyleFactory::create(QStringLiteral("Fusion")));
    // The panels of Adwaita-dark: a #242424 box on #313131.
    QPalette dark = darkPalette();
    dark.setColor(QPalette::Window, QColor(0x31, 0x31, 0x31));
    dark.setColor(QPalette::AlternateBase, QColor(0x31, 0x31, 0x31));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    for (const QPalette &palette : {darkPalette(), dark}) {
        const QColor panel = palette.color(QPalette::AlternateBase);
        for (const Indicator &indicator : kIndicators) {
            SCOPED_TRACE(indicator.name);
            QRect rect;
            const QImage before = drawn(*fusion, indicator, palette, &rect);
            EXPECT_LT(edgeContrast(before, rect, panel), ReadableIndicatorStyle::kEdgeContrast)
                << "the desktop style's edge already stands out";
            const QImage after = drawn(readable, indicator, palette);
            EXPECT_GE(edgeContrast(after, rect, panel), ReadableIndicatorStyle::kEdgeContrast);
        }
    }
}

TEST(ReadableIndicatorsTest, aLightPaletteDrawsAsTheDesktopStyle)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    ReadableIndicatorStyle readable(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = fusion->standardPalette();
    EXPECT_FALSE(ReadableIndicatorStyle::edgeColor(light).isValid());
    for (const Indicator &indicator : kIndicators) {
        SCOPED_TRACE(indicator.name);
        EXPECT_EQ(drawn(readable, indicator, light), drawn(*fusion, indicator, light));
    }
}

} // namespace
