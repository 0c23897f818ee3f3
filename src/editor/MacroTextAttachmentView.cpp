/*
 * Measures and paints macro chips, whose sizes all derive from the font in each chip's own
 * character format. `size` gives the box the text layout reserves for a chip. `draw` paints into
 * that box the hover fill, the symbol glyph for the chip's kind, the preview text and an accent
 * border. MacroChipTextObject is the handler a QTextDocument layout calls for chip characters: it
 * rebuilds the chip from the format each time and passes `draw` the line's descent, so the chip
 * can sit lower without leaving its line. `dragImage` paints the symbol alone for a drag.
 */
#include "editor/MacroTextAttachmentView.h"

#include "macros/MacroTextAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace MacroTextAttachmentView {
namespace {

// Fixed gaps in the font metrics' units: between symbol and text, above the content, below it, and
// inside each side of the border.
constexpr double kContentSpacing = 5;
constexpr double kPaddingTop = 2;
constexpr double kPaddingBottom = 1;
constexpr double kPaddingSide = 2;

bool carriesFont(const QTextCharFormat &format)
{
    // Only an explicit size or family counts, so a format that sets nothing but, say, a colour
    // falls back to Helvetica 15.
    return format.hasProperty(QTextFormat::FontPointSize) || format.hasProperty(QTextFormat::FontPixelSize)
        || format.hasProperty(QTextFormat::FontFamilies);
}

QFont symbolFont(const Metrics &metrics)
{
    // The symbol uses the application font rather than the chip text's family, at the chip's size
    // and weight.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(metrics.fontSize);
    font.setBold(metrics.isBold);
    return font;
}

// The chip text attributes: the chip's attributes without background, at the chip's size.
QColor foregroundOf(const MacroTextAttachment &chip, const QPalette &palette)
{
    // The chip's own foreground colour is used when it is set and valid; otherwise the palette's
    // text colour is used.
    const QBrush brush = chip.attributes().foreground();
    if (brush.style() != Qt::NoBrush && brush.color().isValid())
        return brush.color();
    return palette.color(QPalette::Text);
}

struct ContentSizes {
    QSizeF symbol;
    QSizeF text;
};

ContentSizes contentSizes(const MacroTextAttachment &chip, const Metrics &metrics)
{
    const QFontMetricsF symbolMetrics(symbolFont(metrics));
    const QFontMetricsF textMetrics(metrics.font);
    return {QSizeF(symbolMetrics.horizontalAdvance(symbolGlyph(chip.type())), symbolMetrics.height()),
            QSizeF(textMetrics.horizontalAdvance(chip.previewValue()), textMetrics.height())};
}

} // namespace

Metrics metricsForFont(const QFont &font)
{
    Metrics metrics;
    // A font sized in pixels reports no point size and is measured as if it were 15 points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 15;
    // Above 8 points chips are drawn 2 points smaller than their text: 15 gives 13 and 9 gives 7,
    // while 8 stays 8.
    metrics.fontSize = points <= 8 ? points : points - 2;
    metrics.isBold = font.weight() >= QFont::Bold;
    metrics.font = font;
    metrics.font.setPointSizeF(metrics.fontSize);
    const double s = metrics.fontSize;
    // A 13-point chip (from 15-point text) gets radius 2, border 2, outer space 2.5 and a down
    // shift of about 3.47. A 22-point chip gets 4, 2.5, 4 and about 5.87.
    metrics.cornerRadius = s < 15 ? 2 : s < 20 ? 3 : 4;
    metrics.borderWidth = s < 20 ? 2 : s < 40 ? 2.5 : 4;
    metrics.outerSpace = s < 20 ? 2.5 : 4;
    metrics.downShift = s / 3.75;
    return metrics;
}

Metrics metricsFor(const MacroTextAttachment &chip)
{
    const QTextCharFormat &attributes = chip.attributes();
    if (carriesFont(attributes))
        return metricsForFont(attributes.font());
    QFont helvetica(QStringLiteral("Helvetica"));
    helvetica.setPointSizeF(15);
    return metricsForFont(helvetica);
}

QString symbolGlyph(MacroType type)
{
    switch (type) {
    case MacroType::textField:
        return QStringLiteral("✎");
    case MacroType::options:
        return QStringLiteral("☰");
    case MacroType::date:
        return QStringLiteral("◷");
    case MacroType::snippet:
        return QStringLiteral("❏");
    case MacroType::clipboard:
        return QStringLiteral("▣");
    case MacroType::selection:
        return QStringLiteral("⬚");
    case MacroType::cursor:
        return QStringLiteral("⌶");
    case MacroType::key:
        return QStringLiteral("⌨");
    }
    // Reached only for a value outside the listed kinds; the empty glyph gives the symbol no
    // width.
    return QString();
}

QString systemImageName(MacroType type)
{
    switch (type) {
    case MacroType::textField:
        return QStringLiteral("insert-text");
    case MacroType::options:
        return QStringLiteral("view-list-bullet");
    case MacroType::date:
        return QStringLiteral("x-office-calendar");
    case MacroType::snippet:
        return QStringLiteral("text-x-generic");
    case MacroType::clipboard:
        return QStringLiteral("edit-paste");
    case MacroType::selection:
        return QStringLiteral("edit-select-all");
    case MacroType::cursor:
        return QStringLiteral("edit-select");
    case MacroType::key:
        return QStringLiteral("input-keyboard");
    }
    return QString();
}

QSizeF size(const MacroTextAttachment &chip)
{
    const Metrics metrics = metricsFor(chip);
    const ContentSizes content = contentSizes(chip, metrics);
    // For example, with outer space 2.5, a symbol 10 wide and text 40 wide, the width is 5 + 4 +
    // 10 + 5 + 40 = 64.
    const double width
        = 2 * metrics.outerSpace + 2 * kPaddingSide + content.symbol.width() + kContentSpacing + content.text.width();
    // The height is the 3 points of vertical padding plus the taller of the symbol and text lines.
    const double height = kPaddingTop + kPaddingBottom + std::max(content.symbol.height(), content.text.height());
    return {width, height};
}

void draw(QPainter &painter, const QRectF &rect, const MacroTextAttachment &chip, double hover, const QPalette &palette,
          double roomBelow)
{
    const Metrics metrics = metricsFor(chip);
    const ContentSizes content = contentSizes(chip, metrics);
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor foreground = foregroundOf(chip, palette);

    // save and restore leave the caller's pen, font, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shift is never below zero and never more than downShift; the default infinite roomBelow
    // gives the full shift.
    const double shift = std::clamp(roomBelow, 0.0, metrics.downShift);
    // The box is inset by outerSpace on each side, matching the outer space that `size` counted
    // into the width.
    const QRectF box = rect.adjusted(metrics.outerSpace, 0, -metrics.outerSpace, 0).translated(0, shift);
    QPainterPath outline;
    outline.addRoundedRect(box, metrics.cornerRadius, metrics.cornerRadius);
    if (hover > 0) {
        QColor fill = accent;
        // Hover fades the accent fill in up to half opacity; hover values above 1 are capped.
        fill.setAlphaF(float(0.5 * std::min(hover, 1.0)));
        painter.fillPath(outline, fill);
    }
    const double contentHeight = box.height() - kPaddingTop - kPaddingBottom;
    double x = box.left() + kPaddingSide;
    painter.setPen(foreground);
    painter.setFont(symbolFont(metrics));
    painter.drawText(QRectF(x, box.top() + kPaddingTop, content.symbol.width(), contentHeight), Qt::AlignVCenter,
                     symbolGlyph(chip.type()));
    x += content.symbol.width() + kContentSpacing;
    painter.setFont(metrics.font);
    painter.drawText(QRectF(x, box.top() + kPaddingTop, content.text.width() + 1, contentHeight), Qt::AlignVCenter,
                     chip.previewValue());
    // The border's top edge sits half its width lower, inside the box; so
    // does its bottom edge where the line has no room for its outer half.
    QRectF borderRect = box;
    borderRect.setTop(box.top() + metrics.borderWidth / 2);
    // For example, with rect bottom 20, roomBelow 0 and a border of 2, the border's bottom is at
    // most 19, so the pen's lower half ends at 20, inside the line.
    borderRect.setBottom(std::min(box.bottom(), rect.bottom() + roomBelow - metrics.borderWidth / 2));
    painter.setPen(QPen(accent, metrics.borderWidth));
    painter.setBrush(Qt::NoBrush);
    // The border is drawn last, over the fill and the text.
    painter.drawRoundedRect(borderRect, metrics.cornerRadius, metrics.cornerRadius);
    painter.restore();
}

QPixmap dragImage(const MacroTextAttachment &chip, const QPalette &palette)
{
    const Metrics metrics = metricsFor(chip);
    const QFont font = symbolFont(metrics);
    const QFontMetricsF fontMetrics(font);
    const QSizeF symbol(fontMetrics.horizontalAdvance(symbolGlyph(chip.type())), fontMetrics.height());
    const double inner = 2.5;
    const double outer = 2;
    // The image is the symbol plus 4.5 on every side: 2.5 of padding inside the box and 2 of
    // margin outside it.
    const QSizeF whole(symbol.width() + 2 * (inner + outer), symbol.height() + 2 * (inner + outer));
    QPixmap pixmap(whole.toSize() + QSize(1, 1));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below, fill, outline and symbol alike, is drawn at 80% opacity.
    painter.setOpacity(0.8);
    const QRectF box(outer, outer, symbol.width() + 2 * inner, symbol.height() + 2 * inner);
    QColor fill = palette.color(QPalette::Highlight);
    fill.setAlphaF(0.6);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    painter.fillPath(path, fill);
    painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
    painter.drawPath(path);
    painter.setPen(foregroundOf(chip, palette));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, symbolGlyph(chip.type()));
    return pixmap;
}

} // namespace MacroTextAttachmentView

namespace {

// The space under the baseline of the line that holds `position`. A line of
// a chip alone has none: the layout gives inline objects no descent.
double descentOfLineAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const QTextLayout *layout = block.layout();
    if (!layout)
        return 0;
    // QTextLayout counts positions from the block's start, so the block's own position is
    // subtracted first.
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    return line.isValid() ? line.descent() : 0;
}

} // namespace

MacroChipTextObject::MacroChipTextObject(std::function<double(const MacroTextAttachment *)> hover,
                                         std::function<QPalette()> palette, QObject *parent)
    : QObject(parent)
    , m_hover(std::move(hover))
    , m_palette(std::move(palette))
{
}

QSizeF MacroChipTextObject::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const std::shared_ptr<MacroTextAttachment> chip = MacroTextAttachment::fromFormat(format);
    // A format that holds no chip takes no space on the line.
    return chip ? MacroTextAttachmentView::size(*chip) : QSizeF();
}

void MacroChipTextObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document,
                                     int positionInDocument, const QTextFormat &format)
{
    const std::shared_ptr<MacroTextAttachment> chip = MacroTextAttachment::fromFormat(format);
    if (!chip)
        return;
    // The chip rebuilt from the format is given the document position it is drawn at.
    chip->location = positionInDocument;
    // Without a hover function nothing is highlighted, and without a palette function the
    // application palette is used.
    MacroTextAttachmentView::draw(*painter, rect, *chip, m_hover ? m_hover(chip.get()) : 0.0,
                                  m_palette ? m_palette() : QGuiApplication::palette(),
                                  document ? descentOfLineAt(*document, positionInDocument) : 0);
}

void MacroChipTextObject::install(QTextDocument &document, MacroChipTextObject *renderer)
{
    document.documentLayout()->registerHandler(MacroTextAttachment::objectType, renderer);
}
