#pragma once

#include "macros/MacroType.h"

#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

#include <functional>
#include <limits>

class MacroTextAttachment;
class QPainter;
class QPalette;

// The look of a macro chip: a rounded box with the symbol of the macro's kind
// and its short preview text, in the size and colour of the text around it.
namespace MacroTextAttachmentView {

// The sizes one chip is drawn with, all derived from the font of its text.
struct Metrics {
    QFont font; // the chip text's font at `fontSize`
    double fontSize = 0; // size of the symbol and the preview text
    bool isBold = false; // the symbol is drawn bold
    double cornerRadius = 0;
    double borderWidth = 0;
    double outerSpace = 0; // left and right, outside the border
    double downShift = 0; // the chip is drawn this much lower than its line place
};

// From the chip's attributes: their font, or Helvetica 15 when they carry none.
Metrics metricsFor(const MacroTextAttachment &chip);
Metrics metricsForFont(const QFont &font);

// The distinct symbol of each kind, drawn as a glyph.
QString symbolGlyph(MacroType type);
// The icon-theme name that stands for the kind.
QString systemImageName(MacroType type);

// The chip's size on its text line.
QSizeF size(const MacroTextAttachment &chip);
// Draws the chip into `rect` (its size from `size`); `hover` from 0 (at
// rest) to 1 (under the pointer) fades the highlight in. The chip is drawn
// lower than `rect` by at most `roomBelow`, the space its line has under it.
void draw(QPainter &painter, const QRectF &rect, const MacroTextAttachment &chip, double hover, const QPalette &palette,
          double roomBelow = std::numeric_limits<double>::infinity());
// The picture a drag of the chip shows: the symbol alone on an accent-coloured rounded box.
QPixmap dragImage(const MacroTextAttachment &chip, const QPalette &palette);

} // namespace MacroTextAttachmentView

// Lays out and draws the chips of a QTextDocument: registered with the
// document layout for MacroTextAttachment's object type.
class MacroChipTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // `hover` tells how far each chip is highlighted (0 to 1); `palette` gives the colours.
    MacroChipTextObject(std::function<double(const MacroTextAttachment *)> hover, std::function<QPalette()> palette,
                        QObject *parent);

    QSizeF intrinsicSize(QTextDocument *document, int positionInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int positionInDocument,
                    const QTextFormat &format) override;

    // Registers a chip renderer with the layout of `document` (once per layout).
    static void install(QTextDocument &document, MacroChipTextObject *renderer);

private:
    std::function<double(const MacroTextAttachment *)> m_hover;
    std::function<QPalette()> m_palette;
};
