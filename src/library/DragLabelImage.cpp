/*
 * Renders the drag label. It measures the bold title and the optional extra text, then elides the
 * title so the whole label stays within kMaximumWidth. It then paints a translucent rounded box in
 * the highlight colour, holding the symbol, the title and the extra text at the right edge.
 */
#include "library/DragLabelImage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kMaximumWidth = 240;
constexpr int kPadding = 6;
constexpr int kIconSize = 16;
constexpr int kSpacing = 5;
constexpr qreal kCornerRadius = 6;

} // namespace

QPixmap dragLabelImage(const QIcon &symbol, const QString &fullTitle, const QString &others, const QPalette &palette)
{
    QFont font;
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The extra text reserves one spacing on each side. For a "+2" that measures 14 px this gives
    // 24 px, so the fixed width is 12 + 16 + 5 + 24 = 57 and 240 - 57 = 183 px remain for the
    // title.
    const int othersWidth = others.isEmpty() ? 0 : metrics.horizontalAdvance(others) + 2 * kSpacing;
    const int fixedWidth = 2 * kPadding + kIconSize + kSpacing + othersWidth;
    const QString title = metrics.elidedText(fullTitle, Qt::ElideRight, kMaximumWidth - fixedWidth);
    const QSize size(fixedWidth + metrics.horizontalAdvance(title),
                     std::max(kIconSize, metrics.height()) + 2 * kPadding);

    // A fixed device pixel ratio of 2 renders the label at double resolution, so it stays sharp on
    // high-density screens.
    const qreal scale = 2;
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset keeps the 1 px outline stroke inside the pixmap.
    outline.addRoundedRect(QRectF(QPointF(0.5, 0.5), QSizeF(size) - QSizeF(1, 1)), kCornerRadius, kCornerRadius);
    QColor fill = palette.color(QPalette::Highlight);
    fill.setAlphaF(0.85);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(palette.color(QPalette::Highlight).darker(120), 1));
    painter.drawPath(outline);
    const int middle = size.height() / 2;
    symbol.paint(&painter, QRect(kPadding, middle - kIconSize / 2, kIconSize, kIconSize));
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.setFont(font);
    const int textLeft = kPadding + kIconSize + kSpacing;
    painter.drawText(QRect(textLeft, 0, metrics.horizontalAdvance(title), size.height()), Qt::AlignVCenter, title);
    if (!others.isEmpty())
        painter.drawText(
            QRect(size.width() - kPadding - othersWidth + kSpacing, 0, othersWidth - kSpacing, size.height()),
            Qt::AlignVCenter, others);
    return pixmap;
}
