#pragma once

#include <QIcon>
#include <QWidget>

// The welcome window's application icon with its drop shadow. Its scale and
// opacity are properties so that its entrance can be animated.
class AppIconView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal iconOpacity READ iconOpacity WRITE setIconOpacity)
    Q_PROPERTY(int iconSide READ iconSide WRITE setIconSide)

public:
    explicit AppIconView(QIcon icon, QWidget *parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal iconOpacity() const { return m_opacity; }
    void setIconOpacity(qreal opacity);
    // The largest side of the icon; the widget adds its padding around it.
    int iconSide() const { return m_side; }
    void setIconSide(int side);
    void setPadding(int padding);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    int m_side = 36;
    int m_padding = 10;
};
