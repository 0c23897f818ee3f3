#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

// Fusion, the style Qt uses on most Linux desktops, draws the edge of a check
// box and of a radio button a shade darker than the window: on a dark window
// an unchecked box all but vanishes against its panel. In a dark palette this
// style draws that edge in a grey that stands out from the window and the
// panels behind the box; a light palette, and any other style, draws as the
// base style does.
class ReadableIndicatorStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The least contrast of the edge with what lies behind the box.
    static constexpr double kEdgeContrast = 3.0;

    // Over the desktop's style, or `base` (which the style then owns).
    explicit ReadableIndicatorStyle(QStyle *base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The edge's colour in `palette`, or none where the base style's edge is
    // left as it is (a light palette).
    static QColor edgeColor(const QPalette &palette);
};

// Gives the application the style above, over the desktop's style.
void useReadableIndicators();
