#include "shell/WrappedTextFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Watches the window's layout and size; a child of the window, gone with it.
class WrappedTextFit final : public QObject
{
public:
    explicit WrappedTextFit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The layout has set the window's minimum size by now: it takes
        // LayoutRequest before the window's event filters do.
        if (watched == m_window
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize
                || event->type() == QEvent::Show))
            fit();
        return false;
    }

private:
    void fit()
    {
        QLayout *layout = m_window->layout();
        if (!layout || !layout->hasHeightForWidth())
            return;
        int needed = layout->totalHeightForWidth(m_window->width());
        // Never taller than the screen: the window manager would push it off.
        if (const QScreen *screen = m_window->screen())
            needed = std::min(needed, screen->availableGeometry().height() - kFrameHeight);
        if (m_window->minimumHeight() < needed)
            m_window->setMinimumHeight(needed);
        if (m_window->height() < needed)
            m_window->resize(m_window->width(), needed);
    }

    // The window manager's title bar and borders.
    static constexpr int kFrameHeight = 40;

    QWidget *m_window;
};

} // namespace

void keepTallEnoughForWrappedText(QWidget *window)
{
    new WrappedTextFit(window);
}
