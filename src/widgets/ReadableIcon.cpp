/*
 * Wraps icons in an engine that decides at each draw whether to show the theme's pixmap as it is
 * or to fill its shape with the palette's text colour. inkOf measures the Normal-mode pixmap: its
 * opacity-weighted mean colour, whether every visible pixel is grey, and whether its solid pixels
 * span only a few grey levels. contrastRatio compares that colour with the window colour by
 * relative luminance. scaledPixmap weighs both against the window's lightness, and tinted
 * recolours the shape while keeping its alpha.
 */
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Below this ratio a symbol reads as a smudge (text needs 4.5, large shapes 3).
constexpr double kReadableContrast = 2.5;
// Channel spread of a grey symbol's pixels; coloured pictures keep their colours.
constexpr int kGreySpread = 48;
// Grey levels of a one-colour symbol's solid pixels; shaded pictures keep their shades.
constexpr int kShadeSpread = 40;

// Linearises an sRGB channel in 0..1. For example, 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 ≈
// 0.214.
double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The linear channels are weighted by the eye's sensitivity: white gives 1, black gives 0.
double luminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

struct Ink {
    QColor color;
    bool grey = false;
    bool oneColour = false;
};

// The opacity-weighted mean colour of the visible pixels, and whether they are
// all of about one grey: a symbol, not a shaded or coloured picture.
Ink inkOf(const QImage &source)
{
    // Non-premultiplied, so a partly transparent pixel still shows its true channel values.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    double weight = 0, red = 0, green = 0, blue = 0;
    int darkest = 255, lightest = 0;
    bool grey = true;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Nearly transparent pixels neither add colour nor affect the grey test.
            if (alpha < 32)
                continue;
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            // One off-grey pixel makes the whole picture non-grey. (100, 100, 160) spreads by 60,
            // which is above 48.
            if (high - low > kGreySpread)
                grey = false;
            // Edges blend into transparency; the shading of a picture shows in its solid pixels.
            if (alpha >= 192) {
                darkest = std::min(darkest, qGray(pixel));
                lightest = std::max(lightest, qGray(pixel));
            }
            // Weighted by alpha: an opaque pixel counts about four times as much as one at alpha
            // 64.
            weight += alpha;
            red += alpha * qRed(pixel);
            green += alpha * qGreen(pixel);
            blue += alpha * qBlue(pixel);
        }
    }
    // With no visible pixels, the colour is invalid and both flags are false, so the engine
    // returns the drawn pixmap unless it always tints.
    if (weight == 0)
        return {};
    // With no solid pixels, lightest - darkest is 0 - 255, so a grey picture counts as one-colour.
    return {QColor(int(red / weight), int(green / weight), int(blue / weight)), grey,
            grey && lightest - darkest <= kShadeSpread};
}

QImage tinted(const QImage &shape, const QColor &color)
{
    QImage result = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn keeps the shape's alpha and replaces its colour with the fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

class ReadableIconEngine : public QIconEngine
{
public:
    explicit ReadableIconEngine(QIcon icon, bool alwaysInTextColour = false)
        : m_icon(std::move(icon))
        , m_alwaysInTextColour(alwaysInTextColour)
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QPixmap drawn = m_icon.pixmap(size, scale, mode, state);
        // The decision is made on the Normal pixmap, so the dimming of disabled or selected modes
        // does not change it.
        const QPixmap normal = mode == QIcon::Normal ? drawn : m_icon.pixmap(size, scale, QIcon::Normal, state);
        const QPalette palette = QApplication::palette();
        const Ink ink = inkOf(normal.toImage());
        const QColor window = palette.color(QPalette::Window);
        // Themes shade their grey pictures for light windows: on a dark one any grey picture may vanish.
        const bool recolourable = window.lightnessF() < 0.5 ? ink.grey : ink.oneColour;
        const bool readable = ReadableIcon::contrastRatio(ink.color, window) >= kReadableContrast;
        // A black symbol on a white window reaches 21, which is at least 2.5, so it is kept. A
        // dark grey symbol on a dark grey window is near 1, so it is tinted.
        if (!m_alwaysInTextColour && (!recolourable || readable))
            return drawn;
        // The Disabled group gives a dimmed text colour for disabled icons, and Selected uses the
        // highlighted-text colour.
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const QColor color
            = palette.color(group, mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText);
        QPixmap result = QPixmap::fromImage(tinted(normal.toImage(), color));
        // Keeps the device pixel ratio, so the tinted pixmap draws at the same logical size.
        result.setDevicePixelRatio(normal.devicePixelRatio());
        return result;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Asks for pixels at the device's ratio, so the icon stays sharp on high-DPI screens.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    QString iconName() override { return m_icon.name(); }
    bool isNull() override { return m_icon.isNull(); }
    QString key() const override { return QStringLiteral("ReadableIconEngine"); }
    // Copies both members, so copies of the QIcon behave the same.
    QIconEngine *clone() const override { return new ReadableIconEngine(m_icon, m_alwaysInTextColour); }

private:
    QIcon m_icon;
    bool m_alwaysInTextColour;
};

} // namespace

namespace ReadableIcon {

QIcon of(const QIcon &icon)
{
    // Null icons are returned unwrapped, so isNull still holds for callers.
    if (icon.isNull())
        return icon;
    return QIcon(new ReadableIconEngine(icon));
}

QIcon symbol(const QIcon &icon)
{
    if (icon.isNull())
        return icon;
    return QIcon(new ReadableIconEngine(icon, true));
}

QIcon fromTheme(const QString &name)
{
    // If neither name exists in the theme, the null icon from fromTheme comes back unchanged
    // through of.
    if (QIcon::hasThemeIcon(name))
        return of(QIcon::fromTheme(name));
    return of(QIcon::fromTheme(name + QStringLiteral("-symbolic")));
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The 0.05 offset bounds the ratio. Black on white gives 1.05 / 0.05 = 21; equal colours give
    // 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double contrastWith(const QImage &image, const QColor &background)
{
    const Ink ink = inkOf(image);
    // A picture with no visible pixels is reported as fully readable.
    if (!ink.color.isValid())
        return 21;
    return contrastRatio(ink.color, background);
}

} // namespace ReadableIcon
