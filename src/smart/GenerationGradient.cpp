/*
 * Builds a diagonal gradient across the rect, with four colours evenly spaced at 0, 1/3, 2/3 and
 * 1.
 */
#include "smart/GenerationGradient.h"

#include "shell/ColorFromHex.h"

QLinearGradient generationTextGradient(const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const char *const colors[] = {"#0894FF", "#C959DD", "#FF2E54", "#FF9004"};
    for (int i = 0; i < 4; ++i)
        gradient.setColorAt(i / 3.0, colorFromHex(QString::fromLatin1(colors[i])));
    return gradient;
}
