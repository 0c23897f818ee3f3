/*
 * Paints five coloured radial glows whose centres follow a mesh that moves with time, under one
 * overall opacity. A fade animation sets that opacity and repaints on each step. A frame timer
 * advances the shared time while the view animates. setIsAnimating starts the timer and fades
 * toward 0.8, or freezes the time and fades to 0. Painting skips everything once the opacity is 0.
 */
#include "smart/AnimatedSmartSnippetBackgroundView.h"

#include "shell/ColorFromHex.h"

#include <QDateTime>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr qreal kVisibleOpacity = 0.8;
constexpr int kFadeMs = 350;
constexpr int kFrameMs = 33;

// The coloured points of the mesh: index and colour.
struct Spot {
    int index;
    const char *hex;
};
// Indices count row by row through the 25 mesh points: 12 is the middle point (row 2, column 2).
// 11, 13 and 17 lie left of, right of and below it, and 6 lies diagonally up-left.
constexpr std::array<Spot, 5> kSpots{
    {{6, "#FF2E54"}, {11, "#C959DD"}, {12, "#FF9004"}, {13, "#C959DD"}, {17, "#FF9004"}}};

} // namespace

AnimatedSmartSnippetBackgroundView::AnimatedSmartSnippetBackgroundView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade.setDuration(kFadeMs);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (!m_isAnimating)
            m_tick.stop();
    });
    m_tick.setInterval(kFrameMs);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // Wall-clock seconds, so the wave phases carry on from the real time instead of restarting
        // with each fade-in.
        m_time = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        update();
    });
}

void AnimatedSmartSnippetBackgroundView::setIsAnimating(bool animating)
{
    if (m_isAnimating == animating)
        return;
    m_isAnimating = animating;
    // The mesh stands still while it fades out.
    if (animating) {
        m_time = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        m_tick.start();
    } else {
        m_tick.stop();
    }
    // The fade restarts from the current opacity, so a reversal mid-fade turns smoothly. For
    // example, at 0.4 on the way out it climbs back to 0.8 without jumping.
    m_fade.stop();
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(animating ? kVisibleOpacity : 0.0);
    m_fade.start();
}

std::array<QPointF, 25> AnimatedSmartSnippetBackgroundView::meshPoints(double t)
{
    // a, b and d wobble around 0.5 by ±0.01, ±0.05 and ±0.008, while c sweeps almost the whole 0
    // to 1 range. At t = 0, b is 0.55 and d is 0.508.
    const double a = std::sin(6 * t) * 0.01 + 0.5;
    const double b = std::cos(3 * t) * 0.05 + 0.5;
    const double c = std::sin(4 * t + 1.5) * 0.5 + 0.5;
    const double d = std::cos(2 * t) * 0.008 + 0.5;
    return {{
        {0, 0},     {0.2, 0},   {0.5, 0.1}, {0.7, 0},   {1, 0},   {0.1, 0.2}, {0.3, 0.2}, {0.5, 0.3}, {0.7, 0.2},
        {0.9, b},   {0, b},     {0.3, a},   {0.5, 0.5}, {0.6, b}, {1, 0.5},   {0.1, 0.7}, {d, 0.7},   {0.6, 0.6},
        {0.7, 0.7}, {0.9, 0.8}, {0, 1},     {0.3, 0.9}, {d, 1},   {0.7, 1},   {c, 1},
    }};
}

double AnimatedSmartSnippetBackgroundView::spotOpacity(double t)
{
    // Swings between 0.16 and 0.34, starting at 0.34 when t is 0.
    return std::cos(3 * t) * 0.09 + 0.25;
}

void AnimatedSmartSnippetBackgroundView::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const std::array<QPointF, 25> points = meshPoints(m_time);
    const double alpha = spotOpacity(m_time);
    // At 0.6 of the larger side, each glow spans most of the view; a 200×100 view gives a
    // 120-pixel radius.
    const qreal radius = 0.6 * std::max(width(), height());
    // Soft spots stand in for the smoothed mesh: each coloured point glows
    // into the clear points around it.
    for (const Spot &spot : kSpots) {
        const QPointF centre(points[spot.index].x() * width(), points[spot.index].y() * height());
        QColor color = colorFromHex(QString::fromLatin1(spot.hex));
        color.setAlphaF(static_cast<float>(alpha));
        QColor clear = color;
        clear.setAlpha(0);
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, clear);
        // Every spot fills the whole rect, so overlapping glows add up.
        painter.fillRect(rect(), gradient);
    }
}
