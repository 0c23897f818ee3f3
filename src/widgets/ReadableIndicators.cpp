/*
 * A proxy style that, after the base style draws a check box or radio button indicator, strokes
 * its edge again in a lighter colour. This happens only when the palette is dark, the base style
 * is Fusion and keyboard focus is not being shown. edgeColor walks up the lightness from the
 * window's colour until one tone reaches the aimed contrast against all four background roles.
 * drawPrimitive draws that tone over Fusion's edge geometry.
 */
#include "widgets/ReadableIndicators.h"

#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>

namespace {

// Above the least, so that the softened pixels of a round edge keep it.
constexpr double kAimedContrast = ReadableIndicatorStyle::kEdgeContrast + 1.0;

bool isDark(const QPalette &palette)
{
    // Dark means the window is darker than its text, not a fixed threshold.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

bool drawsAsFusion(const QStyle *style)
{
    // Compared by style name, ignoring case.
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

ReadableIndicatorStyle::ReadableIndicatorStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QColor ReadableIndicatorStyle::edgeColor(const QPalette &palette)
{
    // An invalid colour tells drawPrimitive to leave the base style's edge alone.
    if (!isDark(palette))
        return {};
    // What lies behind a box: the window, a panel, a list.
    const QColor backgrounds[] = {palette.color(QPalette::Window), palette.color(QPalette::AlternateBase),
                                  palette.color(QPalette::Base), palette.color(QPalette::Button)};
    // The edge must clear the worst of the four backgrounds.
    const auto leastContrast = [&backgrounds](const QColor &edge) {
        double least = 21;
        for (const QColor &background : backgrounds)
            least = std::min(least, ReadableIcon::contrastRatio(edge, background));
        return least;
    };
    // The window's colour made lighter, step by step, until the edge stands out from each.
    const QColor window = palette.color(QPalette::Window);
    // Hue and saturation are kept while lightness rises in steps of 5. A window at lightness 50
    // tries 50, 55, … up to 255; if none reaches 4.0, the text colour is used.
    for (int lightness = window.lightness(); lightness <= 255; lightness += 5) {
        const QColor edge = QColor::fromHsl(window.hslHue(), window.hslSaturation(), lightness);
        if (leastContrast(edge) >= kAimedContrast)
            return edge;
    }
    return palette.color(QPalette::WindowText);
}

void ReadableIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                           const QWidget *widget) const
{
    // The base style draws first, so the new edge lies on top of it.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    // The keyboard focus keeps the base style's highlighted edge.
    const bool focusShown = option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
    if (!indicator || focusShown || !drawsAsFusion(baseStyle()))
        return;
    const QColor edge = edgeColor(option->palette);
    if (!edge.isValid())
        return;
    QColor shown = edge;
    // A disabled indicator gets the edge at half opacity.
    if (!option->state.testFlag(State_Enabled))
        shown.setAlphaF(0.5F);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(shown, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QRect rect = option->rect;
    if (element == PE_IndicatorCheckBox) {
        // Where Fusion draws its edge.
        painter->translate(0.5, 0.5);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        const QPointF centre = rect.center() + QPoint(1, 1);
        // The width is rounded up to odd, halved, and reduced by 1. A width of 14 becomes 15 / 2 -
        // 1 = 6.5; a width of 13 becomes 5.5.
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        QPainterPath circle;
        circle.addEllipse(centre, radius, radius);
        painter->drawPath(circle);
    }
    painter->restore();
}

void useReadableIndicators()
{
    // QApplication::setStyle takes ownership. The null base means the desktop's style.
    QApplication::setStyle(new ReadableIndicatorStyle);
}
