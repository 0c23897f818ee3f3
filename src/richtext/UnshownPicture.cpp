#include "richtext/UnshownPicture.h"

#include "richtext/PictureReading.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Sizes in points, as the text lays pictures out.
constexpr qreal ownWidth = 240;
constexpr qreal narrowest = 96;
constexpr qreal padding = 8;
constexpr qreal smallestFont = 7;
// A box shown larger is drawn at this size and stretched: its pixels stay few.
constexpr qreal largestSide = 1024;
// Points per meter at 96 points per inch: a point of the box is a pixel of a
// text laid out at the usual resolution.
constexpr int pointsPerMeter = 3780;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// An image of `box` points at `scale` pixels a point, its painter counting in points.
QImage canvas(const QSizeF &box, qreal scale)
{
    QImage image(std::max(1, int(std::ceil(box.width() * scale))), std::max(1, int(std::ceil(box.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(pointsPerMeter);
    image.setDotsPerMeterY(pointsPerMeter);
    image.setDevicePixelRatio(scale);
    return image;
}

struct Lines {
    QFont font;
    qreal glyphSide = 0;
    QSizeF text;

    qreal height() const { return 2 * padding + glyphSide + (glyphSide > 0 ? padding / 2 : 0) + text.height(); }
};

Lines linesOf(const QString &sentence, const QFont &font, qreal width)
{
    const QImage measure = canvas({1, 1}, 1);
    const QFontMetricsF metrics(font, &measure);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width - 2 * padding, 1e6), textFlags, sentence);
    return {font, std::round(metrics.height() * 1.2), bounds.size()};
}

// The largest font, from the application's down to the smallest readable,
// whose lines fit `box`; the glyph goes first where they don't fit with it.
std::optional<Lines> fittedLines(const QString &sentence, const QSizeF &box)
{
    QFont font = QGuiApplication::font();
    for (qreal points = std::max(font.pointSizeF(), smallestFont); points >= smallestFont; points -= 1) {
        font.setPointSizeF(points);
        Lines lines = linesOf(sentence, font, box.width());
        if (lines.text.width() > box.width() - 2 * padding)
            continue;
        if (lines.height() <= box.height())
            return lines;
        lines.glyphSide = 0;
        if (lines.height() <= box.height())
            return lines;
    }
    return std::nullopt;
}

void drawCross(QPainter &painter, const QRectF &square)
{
    painter.drawRect(square);
    painter.drawLine(square.topLeft(), square.bottomRight());
    painter.drawLine(square.bottomLeft(), square.topRight());
}

QImage drawn(const QString &sentence, const QSizeF &box, qreal scale, const QPalette &palette,
             const std::optional<Lines> &lines)
{
    QImage image = canvas(box, scale);
    const QColor back = palette.color(QPalette::Window);
    const QColor ink = palette.color(QPalette::WindowText);
    QColor frame = ink;
    frame.setAlphaF(0.4F);
    image.fill(back);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(frame, 1));
    const QRectF edge = QRectF(QPointF(0, 0), box).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!lines) {
        drawCross(painter, edge);
    } else {
        painter.drawRect(edge);
        qreal top = (box.height() - lines->height()) / 2 + padding;
        if (lines->glyphSide > 0) {
            drawCross(painter, QRectF((box.width() - lines->glyphSide) / 2, top, lines->glyphSide, lines->glyphSide));
            top += lines->glyphSide + padding / 2;
        }
        painter.setPen(ink);
        painter.setFont(lines->font);
        painter.drawText(QRectF(padding, top, box.width() - 2 * padding, lines->text.height()), textFlags, sentence);
    }
    painter.end();
    image.setText(QString::fromLatin1(UnshownPicture::sentenceKey), sentence);
    return image;
}

} // namespace

namespace UnshownPicture {

QImage standIn(const QString &sentence, const QSizeF &shownAs, qreal widest, qreal scale, const QPalette &palette)
{
    // Without a GUI application there are no fonts to write with.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QImage crossed = PictureReading::placeholder();
        crossed.setText(QString::fromLatin1(sentenceKey), sentence);
        return crossed;
    }
    if (shownAs.isValid() && !shownAs.isEmpty()) {
        const QSizeF box = shownAs.width() > largestSide || shownAs.height() > largestSide
            ? shownAs.scaled(largestSide, largestSide, Qt::KeepAspectRatio)
            : shownAs;
        return drawn(sentence, box, scale, palette, fittedLines(sentence, box));
    }
    const qreal width = widest > 0 ? std::min(ownWidth, widest) : ownWidth;
    if (width < narrowest)
        return drawn(sentence, {narrowest / 3, narrowest / 3}, scale, palette, std::nullopt);
    const Lines lines = linesOf(sentence, QGuiApplication::font(), width);
    return drawn(sentence, {width, std::ceil(lines.height())}, scale, palette, lines);
}

QString sentenceOf(const QImage &image)
{
    return image.text(QString::fromLatin1(sentenceKey));
}

} // namespace UnshownPicture
