#pragma once

#include <QColor>
#include <QStringView>

// An opaque sRGB colour from hexadecimal digits, optionally after "#":
// red from bits 16–23 of the number, green 8–15, blue 0–7 (so "#FFF" is
// 0x000FFF and eight digits keep only the last six). Never fails: a string
// without digits gives black.
QColor colorFromHex(QStringView hex);
