#pragma once

#include <QColor>
#include <QPushButton>

// The welcome window's navigation button: a rounded pill with a vertical
// gradient from `color` to `darkerColor` (all `darkerColor` while pressed),
// outlined in `darkerColor`, its label in `foreground`.
class OnboardingButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(qreal pressProgress READ pressProgress WRITE setPressProgress)

public:
    OnboardingButton(const QString &text, QColor color, QColor darkerColor, QColor foreground,
                     QWidget *parent = nullptr);

    QSize sizeHint() const override;
    qreal pressProgress() const { return m_pressProgress; }
    void setPressProgress(qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animatePress(bool down);

    QColor m_color;
    QColor m_darkerColor;
    QColor m_foreground;
    qreal m_pressProgress = 0;
};
