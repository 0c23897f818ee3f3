#include "macroeditors/WindowFit.h"

#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

void growWindowToContent(QWidget *widget)
{
    // The widget is the timer's context: the call is dropped when it is gone.
    QTimer::singleShot(0, widget, [widget] {
        QWidget *window = widget->window();
        QLayout *layout = widget->layout();
        if (window == widget || !window->isVisible() || !layout)
            return;
        // Wrapped text is as tall as it is at the widget's own width.
        const int wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(widget->width())
                                                       : layout->totalSizeHint().height();
        const int missing = wanted - widget->height();
        if (missing <= 0)
            return;
        int height = window->height() + missing;
        if (const QScreen *screen = window->screen())
            height = std::min(height, screen->availableGeometry().height() - 40);
        window->resize(window->width(), height);
    });
}
