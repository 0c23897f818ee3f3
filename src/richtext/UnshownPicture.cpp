#include "richtext/UnshownPicture.h"

#include "richtext/PictureReading.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Sizes in points, as the text lays pictures out.
constexpr qreal ownWidth = 240;
// Narrower, a box of its own size holds no sentence: it is a small crossed square.
constexpr qreal narrowest = 96;
constexpr qreal crossedSide = 32;
constexpr qreal padding = 8;
constexpr qreal smallestFont = 7;
// The image of a box shown larger is drawn at this size.
constexpr qreal largestSide = 1024;
// Points per meter at 96 points per inch: a point of the box is a pixel of a
// text laid out at the usual resolution.
constexpr int pointsPerMeter = 3780;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

bool hasFonts()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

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

// The sentence in `font` on lines of `width` less the padding, measured for `device`.
Lines linesOf(const QString &sentence, const QFont &font, qreal width, const QPaintDevice *device)
{
    const QFontMetricsF metrics(font, device);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width - 2 * padding, 1e6), textFlags, sentence);
    return {font, std::round(metrics.height() * 1.2), bounds.size()};
}

// The largest font, from the application's down to the smallest readable,
// whose lines fit `box`; the glyph goes first where they don't fit with it.
std::optional<Lines> fittedLines(const QString &sentence, const QSizeF &box, const QPaintDevice *device)
{
    if (!hasFonts() || box.width() <= 2 * padding)
        return std::nullopt;
    QFont font = QGuiApplication::font();
    for (qreal points = std::max(font.pointSizeF(), smallestFont); points >= smallestFont; points -= 1) {
        font.setPointSizeF(points);
        Lines lines = linesOf(sentence, font, box.width(), device);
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

} // namespace

namespace UnshownPicture {

QSizeF boxSize(const QString &sentence, const QSizeF &shownAs, qreal widest)
{
    QSizeF box = shownAs;
    if (!shownAs.isValid() || shownAs.isEmpty()) {
        const qreal width = widest > 0 ? std::min(ownWidth, widest) : ownWidth;
        if (width < narrowest)
            return {std::min(width, crossedSide), std::min(width, crossedSide)};
        const QImage measure = canvas({1, 1}, 1);
        const qreal height = hasFonts() ? linesOf(sentence, QGuiApplication::font(), width, &measure).height() : width;
        box = QSizeF(width, std::ceil(height));
    }
    if (widest > 0 && box.width() > widest)
        box = QSizeF(widest, box.height() * widest / box.width());
    return box;
}

void draw(QPainter &painter, const QRectF &box, const QString &sentence, const QPalette &palette)
{
    painter.save();
    const QColor ink = palette.color(QPalette::WindowText);
    QColor frame = ink;
    frame.setAlphaF(0.4F);
    painter.fillRect(box, palette.color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(frame, 1));
    const QRectF edge = box.adjusted(0.5, 0.5, -0.5, -0.5);
    const std::optional<Lines> lines = fittedLines(sentence, box.size(), painter.device());
    if (!lines) {
        drawCross(painter, edge);
        painter.restore();
        return;
    }
    painter.drawRect(edge);
    qreal top = box.top() + (box.height() - lines->height()) / 2 + padding;
    if (lines->glyphSide > 0) {
        drawCross(painter, QRectF(box.left() + (box.width() - lines->glyphSide) / 2, top, lines->glyphSide,
                                  lines->glyphSide));
        top += lines->glyphSide + padding / 2;
    }
    painter.setPen(ink);
    painter.setFont(lines->font);
    painter.drawText(QRectF(box.left() + padding, top, box.width() - 2 * padding, lines->text.height()), textFlags,
                     sentence);
    painter.restore();
}

QImage standIn(const QString &sentence, const QSizeF &shownAs, qreal widest, qreal scale, const QPalette &palette)
{
    QSizeF box = boxSize(sentence, shownAs, widest);
    if (box.width() > largestSide || box.height() > largestSide)
        box = box.scaled(largestSide, largestSide, Qt::KeepAspectRatio);
    QImage image = canvas(box, scale);
    QPainter painter(&image);
    draw(painter, QRectF(QPointF(0, 0), box), sentence, palette);
    painter.end();
    image.setText(QString::fromLatin1(sentenceKey), sentence);
    return image;
}

QString sentenceOf(const QVariant &shown)
{
    // Decoded pictures are pixmaps; only a stand-in is an image with a sentence.
    if (shown.typeId() != QMetaType::QImage)
        return {};
    return shown.value<QImage>().text(QString::fromLatin1(sentenceKey));
}

QPalette palette()
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (hasFonts() && QThread::currentThread() == application->thread())
        return QGuiApplication::palette();
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    return light;
}

} // namespace UnshownPicture
