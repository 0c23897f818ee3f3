#pragma once

#include <QLinearGradient>
#include <QRectF>

// The blue-violet-red-orange gradient of the smart-snippet texts ("Please
// wait…", "Generate Smart Snippet"), from the top-left to the bottom-right
// corner of `rect`.
QLinearGradient generationTextGradient(const QRectF &rect);
