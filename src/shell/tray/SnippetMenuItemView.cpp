/*
 * Draws one tray-menu snippet entry into a transparent image. The entry has a tinted type symbol
 * at the leading edge and a title row. The trailing end of that row may hold a use count and an
 * abbreviation badge, and a folder line may sit beneath it. size() and render() both measure
 * through mainRowHeight and folderRowHeight, so the image's height and the layout inside it agree.
 * Fonts follow the application font's point size and are remade only when it changes. Icons and
 * tinted images are kept in function statics until the icon theme name changes.
 */
#include "shell/tray/SnippetMenuItemView.h"

#include "shell/NamedAssets.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal iconSize = 16;
constexpr qreal iconSpacing = 6;
constexpr qreal rowSpacing = 2.5;
constexpr qreal badgePadding = 3;
constexpr qreal badgeLeading = 10;
constexpr qreal badgeRadius = 3;
constexpr qreal countPadding = 3;
constexpr qreal itemSpacing = 8;
constexpr qreal folderIconSpacing = 2.5;
constexpr qreal verticalPadding = 3;

// The badge, the count and the folder line are a little smaller than the
// title, in step with the desktop's menu font whatever its size.
constexpr qreal badgeStep = 1;
constexpr qreal folderStep = 2;

// The size the other fonts step down from. pointSizeF answers -1 when the application font is
// sized in pixels, and 13 points is used then.
qreal titlePointSize()
{
    const qreal size = QGuiApplication::font().pointSizeF();
    return size > 0 ? size : 13;
}

QFont sizedFont(qreal pointSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// A font made once per title size: up to 50 pictures are drawn at each opening.
template <typename Make> const QFont &fontForTitleSize(Make make)
{
    // Each caller passes its own lambda, and every lambda has a distinct type, so the badge, count
    // and folder fonts each get their own pair of statics. madeFor starts at -1, below any size
    // titlePointSize returns, so the first call always builds the font.
    static qreal madeFor = -1;
    static QFont font;
    if (const qreal size = titlePointSize(); size != madeFor) {
        font = make(size);
        madeFor = size;
    }
    return font;
}

const QFont &badgeFont()
{
    // A 13-point title gives a 12-point DemiBold badge. The 6-point floor keeps a tiny menu font
    // from going to zero or below.
    return fontForTitleSize([](qreal title) { return sizedFont(std::max(title - badgeStep, 6.0), QFont::DemiBold); });
}

// Digits of equal width, so counts line up.
const QFont &countFont()
{
    return fontForTitleSize([](qreal title) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(std::max(title - badgeStep, 6.0));
        fixed.setWeight(QFont::Normal);
        return fixed;
    });
}

const QFont &folderFont()
{
    return fontForTitleSize([](qreal title) { return sizedFont(std::max(title - folderStep, 6.0), QFont::Normal); });
}

struct Inks {
    QColor ink;
    QColor faint;
    QColor badgeFill;
};

Inks inks(bool isDark)
{
    const QColor ink = isDark ? QColor(Qt::white) : QColor(Qt::black);
    Inks result{ink, ink, ink};
    result.faint.setAlphaF(isDark ? 0.9f : 0.6f);
    result.badgeFill.setAlphaF(isDark ? 0.15f : 0.1f);
    return result;
}

QString typeIconName(SnippetType type)
{
    switch (type) {
    case SnippetType::formatted:
        return QStringLiteral("format-text-bold");
    case SnippetType::image:
        return QStringLiteral("image-x-generic");
    case SnippetType::smart:
        return QStringLiteral("applications-science");
    case SnippetType::code:
        return QStringLiteral("text-x-script");
    case SnippetType::plainText:
        break;
    }
    return QStringLiteral("format-justify-left");
}

// Each symbol is looked up once per icon theme: a keystroke in the menu's
// search makes 25 entries, each with its symbol.
QIcon cachedMenuIcon(const QString &name)
{
    // Keyed by symbol name only, so a theme change empties the cache rather than mixing two
    // themes. A null icon is stored too and not looked up again.
    static QString theme;
    static QHash<QString, QIcon> icons;
    if (theme != QIcon::themeName()) {
        theme = QIcon::themeName();
        icons.clear();
    }
    auto found = icons.find(name);
    if (found == icons.end())
        found = icons.insert(name, NamedImages::symbolIcon(name));
    return found.value();
}

// The symbol painted in one colour, as symbols are; kept per size and colour.
void drawTinted(QPainter &painter, const QString &iconName, const QRectF &target, const QColor &color, qreal scale)
{
    // A 16-point target at scale 2 asks for 32 by 32 pixels, rounded up.
    const QSize pixels(qCeil(target.width() * scale), qCeil(target.height() * scale));
    static QString theme;
    static QHash<QString, QImage> tintedImages;
    if (theme != QIcon::themeName()) {
        theme = QIcon::themeName();
        tintedImages.clear();
    }
    // The colour is part of the key, so one symbol drawn in ink and in faint ink is cached twice.
    const QString key
        = QStringLiteral("%1 %2x%3 %4").arg(iconName).arg(pixels.width()).arg(pixels.height()).arg(color.rgba(), 0, 16);
    auto found = tintedImages.find(key);
    if (found == tintedImages.end()) {
        const QIcon icon = cachedMenuIcon(iconName);
        QImage tinted;
        if (!icon.isNull())
            tinted = icon.pixmap(pixels).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!tinted.isNull()) {
            QPainter tint(&tinted);
            // SourceIn keeps the icon's alpha and replaces every pixel's colour with the fill.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), color);
        }
        // A null image is cached as well, so a missing symbol is tried once per theme and then is
        // not drawn.
        found = tintedImages.insert(key, tinted);
    }
    if (!found->isNull())
        painter.drawImage(target, *found);
}

bool hasBadge(const SnippetMenuItemView &view)
{
    return view.abbreviation && !view.abbreviation->isEmpty();
}

qreal mainRowHeight(const SnippetMenuItemView &view)
{
    // The row is as tall as its tallest part. The badge and count fonts count only when those
    // items are shown.
    qreal height = std::max(QFontMetricsF(QGuiApplication::font()).height(), iconSize);
    if (hasBadge(view))
        height = std::max(height, QFontMetricsF(badgeFont()).height());
    if (view.useCount)
        height = std::max(height, QFontMetricsF(countFont()).height());
    return height;
}

qreal folderRowHeight()
{
    return QFontMetricsF(folderFont()).height();
}

} // namespace

QIcon snippetTypeIcon(SnippetType type)
{
    return cachedMenuIcon(typeIconName(type));
}

QSize SnippetMenuItemView::size() const
{
    // Example: a 17-point main row plus a 14-point folder row gives 17 + 2.5 + 14 + 2 × 3 = 39.5,
    // rounded up to 40.
    qreal height = mainRowHeight(*this);
    if (categoryName)
        height += rowSpacing + folderRowHeight();
    return QSize(width, qCeil(height + 2 * verticalPadding));
}

QImage SnippetMenuItemView::render(qreal scale) const
{
    const QSize logical = size();
    // The buffer is in device pixels while devicePixelRatio lets the painter work in points; a 300
    // by 23 view at scale 2 is 600 by 46 pixels.
    QImage image(qCeil(logical.width() * scale), qCeil(logical.height() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    const Inks colors = inks(isDark);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const qreal rowHeight = mainRowHeight(*this);
    const qreal contentHeight = rowHeight + (categoryName ? rowSpacing + folderRowHeight() : 0);
    // size() rounds the height up, and the content is centred in the result, so top is at least
    // the 3-point padding.
    const qreal top = (logical.height() - contentHeight) / 2;
    const qreal mainCentre = top + rowHeight / 2;

    // The label's icon, then the text column.
    drawTinted(painter, typeIconName(type), QRectF(0, mainCentre - iconSize / 2, iconSize, iconSize), colors.ink,
               scale);
    const qreal left = iconSize + iconSpacing;
    qreal right = width;

    // Trailing items, from the edge inwards: the count, then the badge.
    if (useCount) {
        painter.setFont(countFont());
        const QString count = QLocale().toString(*useCount);
        // Example: count text advancing 30 points gets a 36-point box from 264 to 300, so right
        // becomes 256.
        const qreal countWidth = QFontMetricsF(countFont()).horizontalAdvance(count) + 2 * countPadding;
        const QRectF box(right - countWidth, top, countWidth, rowHeight);
        painter.setPen(colors.faint);
        painter.drawText(box, Qt::AlignCenter, count);
        right = box.left() - itemSpacing;
    }
    if (hasBadge(*this)) {
        const QFontMetricsF metrics(badgeFont());
        const qreal badgeWidth = metrics.horizontalAdvance(*abbreviation) + 2 * badgePadding;
        const qreal badgeHeight = metrics.height();
        // The badge is only as tall as its font and is centred on the row, whereas the count box
        // spans the whole row.
        const QRectF badge(right - badgeWidth, mainCentre - badgeHeight / 2, badgeWidth, badgeHeight);
        QPainterPath shape;
        shape.addRoundedRect(badge, badgeRadius, badgeRadius);
        painter.fillPath(shape, colors.badgeFill);
        painter.setFont(badgeFont());
        painter.setPen(colors.ink);
        painter.drawText(badge, Qt::AlignCenter, *abbreviation);
        right = badge.left() - badgeLeading;
    }

    // The title fills what is left, from the leading edge.
    painter.setFont(QGuiApplication::font());
    painter.setPen(colors.ink);
    const QFontMetricsF titleMetrics(QGuiApplication::font());
    // Clamped so that wide trailing items leave the title a zero width instead of a negative one.
    const qreal titleWidth = std::max<qreal>(0, right - left);
    painter.drawText(QRectF(left, top, titleWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, titleWidth));

    if (categoryName) {
        const qreal lineTop = top + rowHeight + rowSpacing;
        const qreal lineHeight = folderRowHeight();
        // The folder symbol is as tall as the folder font's ascent. The folder text runs to the
        // full width because this line has no trailing items.
        const qreal folderIcon = QFontMetricsF(folderFont()).ascent();
        drawTinted(painter, QStringLiteral("folder"),
                   QRectF(left, lineTop + (lineHeight - folderIcon) / 2, folderIcon, folderIcon), colors.faint, scale);
        const qreal textLeft = left + folderIcon + folderIconSpacing;
        painter.setFont(folderFont());
        painter.setPen(colors.faint);
        painter.drawText(QRectF(textLeft, lineTop, width - textLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(folderFont()).elidedText(*categoryName, Qt::ElideRight, width - textLeft));
    }
    return image;
}
