/*
 * Draws a push button as a rounded, outlined gradient pill and animates how far its top colour
 * darkens when pressed. Pressing and releasing start a short animation on pressProgress, whose
 * setter repaints, and paintEvent mixes the two colours by that progress.
 */
#include "onboarding/OnboardingButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr int kPadding = 8;
constexpr int kExtraHorizontalPadding = 25;
constexpr qreal kCornerRadius = 5;
constexpr int kPressAnimationMs = 200;

// Mixes two colours linearly per channel and drops alpha; a red channel going from 1.0 to 0.6 at
// progress 0.5 gives 0.8.
QColor blend(const QColor &from, const QColor &to, qreal progress)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * progress,
                            from.greenF() + (to.greenF() - from.greenF()) * progress,
                            from.blueF() + (to.blueF() - from.blueF()) * progress);
}

} // namespace

OnboardingButton::OnboardingButton(const QString &text, QColor color, QColor darkerColor, QColor foreground,
                                   QWidget *parent)
    : QPushButton(text, parent)
    , m_color(color)
    , m_darkerColor(darkerColor)
    , m_foreground(foreground)
{
    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    setFont(titleFont);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QPushButton::released, this, [this] { animatePress(false); });
}

QSize OnboardingButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text width plus 33 px on each side: a label 80 px wide asks for 146 px.
    return {metrics.horizontalAdvance(text()) + 2 * (kPadding + kExtraHorizontalPadding),
            metrics.height() + 2 * kPadding};
}

void OnboardingButton::setPressProgress(qreal progress)
{
    m_pressProgress = progress;
    update();
}

void OnboardingButton::animatePress(bool down)
{
    // No start value is set, so each animation runs from the current progress, and a release
    // during a press animation turns back from wherever it had reached.
    auto *animation = new QPropertyAnimation(this, "pressProgress", this);
    animation->setDuration(kPressAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(down ? 1.0 : 0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on pixel centres so it is not clipped at the
    // edges.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);

    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    // Only the top stop moves: at progress 1 both stops are darkerColor and the fill is flat.
    fill.setColorAt(0, blend(m_color, m_darkerColor, m_pressProgress));
    fill.setColorAt(1, m_darkerColor);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(m_darkerColor, 1));
    painter.drawPath(shape);

    painter.setPen(m_foreground);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight), 2);
        painter.setPen(focus);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    }
}
