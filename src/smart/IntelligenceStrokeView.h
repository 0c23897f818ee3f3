#pragma once

#include <QBrush>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

// A glowing, slowly shifting multicolour border along a rounded rectangle:
// several blurred strokes of one conical gradient whose colour stops move to
// new random places on a timer, each layer following at its own pace. It
// never takes clicks.
class IntelligenceStrokeView : public QWidget
{
    Q_OBJECT

public:
    using StopsGenerator = std::function<QGradientStops()>;

    IntelligenceStrokeView(QList<qreal> lineWidths, QList<qreal> blurs, double updateInterval,
                           QList<double> animationDurations, StopsGenerator gradientGenerator,
                           QWidget *parent = nullptr);

    // The configuration around a smart snippet's generate button.
    static IntelligenceStrokeView *makeStandard(QWidget *parent = nullptr);

    // Six fixed colours, each at a random place in [0, 1), sorted by place.
    static QGradientStops generateGradientStops();
    static const QList<QColor> &gradientColors();

    // The smallest of the three lists' lengths.
    int layerCount() const;
    QGradientStops stops() const { return m_target; }
    int regenerations() const { return m_regenerations; }

    void setCornerRadius(qreal radius);
    // Colours jump to each new arrangement without moving; from the
    // desktop's motion setting at first.
    void setReduceMotion(bool reduce) { m_reduceMotion = reduce; }
    bool reducesMotion() const { return m_reduceMotion; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void regenerate();
    QGradientStops layerStops(int layer) const;

    QList<qreal> m_lineWidths;
    QList<qreal> m_blurs;
    double m_updateInterval;
    QList<double> m_animationDurations;
    StopsGenerator m_generator;
    qreal m_cornerRadius = 6;
    bool m_reduceMotion = false;

    QGradientStops m_previous;
    QGradientStops m_target;
    QElapsedTimer m_sinceChange;
    QTimer m_regenerateTimer;
    QTimer m_frameTimer;
    int m_regenerations = 0;
};
