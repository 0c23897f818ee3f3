/*
 * Paints an icon in a fixed-size widget, centred, scaled and faded by settable values, over a soft
 * drop shadow. Side and padding decide the widget's size. Scale and opacity only repaint, so they
 * can change often without a new layout.
 */
#include "onboarding/AppIconView.h"

#include <QPainter>

namespace {

// A soft shadow under the icon: black at a third of full opacity.
constexpr int kShadowRadius = 5;
constexpr qreal kShadowOpacity = 0.33;
constexpr int kExtraVerticalPadding = 5;

} // namespace

AppIconView::AppIconView(QIcon icon, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppIconView::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void AppIconView::setIconOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void AppIconView::setIconSide(int side)
{
    m_side = side;
    updateGeometry();
    setFixedSize(sizeHint());
    update();
}

void AppIconView::setPadding(int padding)
{
    m_padding = padding;
    setFixedSize(sizeHint());
}

QSize AppIconView::sizeHint() const
{
    // Padding surrounds the icon on every side, with five more pixels above and below; side 64 and
    // padding 10 give 84 × 94.
    return {m_side + 2 * m_padding, m_side + 2 * (m_padding + kExtraVerticalPadding)};
}

void AppIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    // The painter is centred on the widget and scaled by m_scale, so the icon square sits around
    // the origin and scaling grows it from the centre.
    const QRect target(-m_side / 2, -m_side / 2, m_side, m_side);

    // The shadow: the icon's silhouette, darkened and spread a little.
    const qreal ratio = devicePixelRatioF();
    const QPixmap pixmap = m_icon.pixmap(QSize(m_side, m_side), ratio);
    QImage shadow = pixmap.toImage();
    QPainter tint(&shadow);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps only the icon's alpha shape and colours it black at a third of the shadow
    // opacity: 255 × 0.33 / 3 truncates to alpha 28 per copy.
    tint.fillRect(shadow.rect(), QColor(0, 0, 0, static_cast<int>(255 * kShadowOpacity / 3)));
    tint.end();
    // Offsets run -5, 0 and 5 on both axes, so nine copies are drawn. Each copy moves by half its
    // offset in integers (-2, 0 or 2 pixels), and the overlapping copies soften the edge before
    // the icon is drawn on top.
    for (int dx = -kShadowRadius; dx <= kShadowRadius; dx += kShadowRadius)
        for (int dy = -kShadowRadius; dy <= kShadowRadius; dy += kShadowRadius)
            painter.drawImage(target.translated(dx / 2, dy / 2), shadow);
    painter.drawPixmap(target, pixmap);
}
