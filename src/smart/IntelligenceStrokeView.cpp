/*
 * Draws a rounded border as stacked strokes of one conical gradient, whose colour stops ease from
 * the previous arrangement to a newly generated target. While the view is shown, a regenerate
 * timer replaces the target every update interval. A 16 ms frame timer repaints until the longest
 * layer duration has passed since the last change. Every layer reads the same previous and target
 * stops and the same elapsed clock, but computes its own progress from its own duration. With
 * reduced motion no frames are scheduled, so the stops jump.
 */
#include "smart/IntelligenceStrokeView.h"

#include "platform/MotionPreference.h"
#include "platform/ServiceRegistry.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int kFrameMs = 16;

// Looks up where the colour sat in the old stops, and only its first match counts. A colour absent
// there keeps the fallback, its new place, so it appears without moving.
QColor stopColorAt(const QGradientStops &stops, const QColor &color, qreal fallback, qreal *location)
{
    for (const auto &stop : stops) {
        if (stop.second == color) {
            *location = stop.first;
            return color;
        }
    }
    *location = fallback;
    return color;
}

} // namespace

IntelligenceStrokeView::IntelligenceStrokeView(QList<qreal> lineWidths, QList<qreal> blurs, double updateInterval,
                                               QList<double> animationDurations, StopsGenerator gradientGenerator,
                                               QWidget *parent)
    : QWidget(parent)
    , m_lineWidths(std::move(lineWidths))
    , m_blurs(std::move(blurs))
    , m_updateInterval(updateInterval)
    , m_animationDurations(std::move(animationDurations))
    , m_generator(std::move(gradientGenerator))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The desktop's accessibility setting: colours then jump instead of moving.
    if (MotionPreference *motion = ServiceRegistry::get<MotionPreference>())
        m_reduceMotion = motion->reducesMotion();
    m_target = generateGradientStops();
    m_previous = m_target;
    m_sinceChange.start();
    m_regenerateTimer.setInterval(static_cast<int>(m_updateInterval * 1000));
    connect(&m_regenerateTimer, &QTimer::timeout, this, &IntelligenceStrokeView::regenerate);
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        update();
        // In the standard configuration a new arrangement comes every 0.4 s, sooner than the 1.0 s
        // longest duration. The timer therefore keeps running while the view is shown, and slower
        // layers retarget before they arrive.
        const double longest = m_animationDurations.isEmpty()
            ? 0
            : *std::max_element(m_animationDurations.cbegin(), m_animationDurations.cend());
        if (m_sinceChange.elapsed() > longest * 1000)
            m_frameTimer.stop();
    });
}

IntelligenceStrokeView *IntelligenceStrokeView::makeStandard(QWidget *parent)
{
    // Four layers with widths 6 to 15 px, blurs 0 to 15 and durations 0.5 to 1.0 s, so the wider,
    // blurrier layers trail the sharp one.
    return new IntelligenceStrokeView({6, 9, 11, 15}, {0, 4, 12, 15}, 0.4, {0.5, 0.6, 0.8, 1.0},
                                      &IntelligenceStrokeView::generateGradientStops, parent);
}

const QList<QColor> &IntelligenceStrokeView::gradientColors()
{
    static const QList<QColor> colors{QColor(188, 130, 243), QColor(245, 185, 234), QColor(141, 159, 255),
                                      QColor(255, 103, 120), QColor(255, 186, 113), QColor(198, 134, 255)};
    return colors;
}

QGradientStops IntelligenceStrokeView::generateGradientStops()
{
    QGradientStops stops;
    for (const QColor &color : gradientColors())
        stops.append({QRandomGenerator::system()->generateDouble(), color});
    std::sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return stops;
}

int IntelligenceStrokeView::layerCount() const
{
    // Extra entries in the longer lists are ignored; any empty list means no layers and nothing
    // drawn.
    return static_cast<int>(std::min({m_lineWidths.size(), m_blurs.size(), m_animationDurations.size()}));
}

void IntelligenceStrokeView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void IntelligenceStrokeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    regenerate();
    m_regenerateTimer.start();
}

void IntelligenceStrokeView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_regenerateTimer.stop();
    m_frameTimer.stop();
}

void IntelligenceStrokeView::regenerate()
{
    m_previous = m_target;
    // A null generator falls back to the built-in random stops.
    m_target = m_generator ? m_generator() : generateGradientStops();
    ++m_regenerations;
    m_sinceChange.restart();
    if (!m_reduceMotion && layerCount() > 0)
        m_frameTimer.start();
    update();
}

QGradientStops IntelligenceStrokeView::layerStops(int layer) const
{
    // value() gives 0 for a layer past the list's end, which leaves progress at 1.
    const double duration = m_animationDurations.value(layer);
    qreal progress = 1;
    if (!m_reduceMotion && duration > 0)
        progress = std::clamp(m_sinceChange.elapsed() / (duration * 1000), 0.0, 1.0);
    // Easing follows the clamp. A 0.8 s layer at 0.2 s has a linear progress of 0.25, which
    // InOutQuad turns into 0.125; at 0.4 s, 0.5 stays 0.5.
    progress = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
    // Each colour moves from its old place to its new one.
    QGradientStops stops;
    for (const auto &stop : m_target) {
        qreal from = stop.first;
        stopColorAt(m_previous, stop.second, stop.first, &from);
        stops.append({from + (stop.first - from) * progress, stop.second});
    }
    // Colours passing each other mid-move change order, hence the second sort.
    std::sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return stops;
}

void IntelligenceStrokeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int layer = 0; layer < layerCount(); ++layer) {
        QConicalGradient gradient(QRectF(rect()).center(), 0);
        gradient.setStops(layerStops(layer));
        const qreal width = m_lineWidths.at(layer);
        const qreal blur = m_blurs.at(layer);
        // A blur drawn as a few wider, fainter strokes around the sharp one.
        const int passes = blur > 0 ? 3 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const qreal passWidth = width + blur * pass;
            // Blurred layers draw three passes at opacity 1/2, 1/4 and 1/6, widening by the blur
            // each time: width 11 with blur 12 gives 11, 23 and 35. A sharp layer draws once at
            // full opacity.
            painter.setOpacity(1.0 / (pass + 1) / (blur > 0 ? 2 : 1));
            QPen pen(QBrush(gradient), passWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Along the inside of the border.
            const QRectF inner = QRectF(rect()).adjusted(passWidth / 2, passWidth / 2, -passWidth / 2, -passWidth / 2);
            painter.drawRoundedRect(inner, m_cornerRadius, m_cornerRadius);
        }
    }
}
