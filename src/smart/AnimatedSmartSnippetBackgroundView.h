#pragma once

#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>

// Fills its whole frame with a few softly moving warm and violet colour spots
// while `isAnimating` is true; the spots fade in and out, and nothing moves
// or redraws while the flag is false.
class AnimatedSmartSnippetBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit AnimatedSmartSnippetBackgroundView(QWidget *parent = nullptr);

    bool isAnimating() const { return m_isAnimating; }
    void setIsAnimating(bool animating);
    // The whole drawing's opacity: 0.8 while animating, 0 after the fade-out.
    qreal currentOpacity() const { return m_opacity; }
    bool isTicking() const { return m_tick.isActive(); }

    // The 5 × 5 mesh of points, row by row, in unit coordinates, at time `t`
    // (seconds since 1970).
    static std::array<QPointF, 25> meshPoints(double t);
    // The opacity of the coloured points at time `t`.
    static double spotOpacity(double t);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isAnimating = false;
    qreal m_opacity = 0;
    QVariantAnimation m_fade;
    QTimer m_tick;
    double m_time = 0;
};
