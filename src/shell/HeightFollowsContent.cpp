/*
 * Fixes the width, then after every layout request or show recomputes the height from
 * heightForWidth, or the size hint when that gives nothing, never below the layout's minimum.
 */
#include "shell/HeightFollowsContent.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

void fitHeight(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout)
        return;
    // Activated first so the sizes below take in pending changes.
    layout->activate();
    const int forWidth = window->heightForWidth(window->width());
    // E.g. heightForWidth -1, size hint 120 and minimum 150 give 150.
    const int height = qMax(forWidth > 0 ? forWidth : window->sizeHint().height(), layout->totalMinimumSize().height());
    if (height != window->height())
        window->setFixedHeight(height);
}

class HeightFit final : public QObject
{
public:
    explicit HeightFit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the layout has taken in the change.
        if (watched == m_window && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
            // Tied to this filter, which the window owns, so the call is dropped along with the
            // window.
            QTimer::singleShot(0, this, [this] {
                if (m_window)
                    fitHeight(m_window);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

void makeHeightFollowContent(QWidget *window, int width)
{
    window->setFixedWidth(width);
    new HeightFit(window);
    fitHeight(window);
}
