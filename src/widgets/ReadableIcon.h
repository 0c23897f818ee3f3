#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

// Icon themes draw many symbols in one dark grey, and shade their grey
// pictures, for light windows: on a dark desktop they vanish. An icon made
// readable is drawn as the theme draws it, unless it is grey and too close to
// the window's colour (on a light window: a one-colour symbol); then its
// shape is drawn in the palette's text colour, looked up each time it is
// drawn, so that it follows a change of palette. Coloured pictures keep
// their colours.
namespace ReadableIcon {

QIcon of(const QIcon &icon);

// A one-colour symbol always drawn in the palette's text colour, as the
// desktop draws its symbolic icons: readable on a button in either palette,
// and dimmed only where the button is disabled.
QIcon symbol(const QIcon &icon);

// The theme's icon of that name, or else its symbolic form, made readable.
QIcon fromTheme(const QString &name);

// How far apart two colours read, as the ratio of their relative luminances
// (1 for the same, 21 for black on white).
double contrastRatio(const QColor &first, const QColor &second);

// The contrast of a picture's visible pixels, weighted by their opacity,
// with `background`; 21 for a picture with none.
double contrastWith(const QImage &image, const QColor &background);

} // namespace ReadableIcon
