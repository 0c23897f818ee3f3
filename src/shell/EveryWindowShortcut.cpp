/*
 * Watches every Show event in the application through a filter on qApp and adds a QShortcut to
 * each qualifying top-level window; windows already visible get one at construction.
 */
#include "shell/EveryWindowShortcut.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

namespace {

bool hasItemFor(const QWidget *window, const QKeySequence &key)
{
    for (const QAction *action : window->findChildren<QAction *>()) {
        if (action->shortcuts().contains(key))
            return true;
    }
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        if (shortcut->keys().contains(key))
            return true;
    }
    return false;
}

} // namespace

EveryWindowShortcut::EveryWindowShortcut(const QKeySequence &key, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_action(std::move(action))
{
    qApp->installEventFilter(this);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            addTo(window);
    }
}

bool EveryWindowShortcut::eventFilter(QObject *watched, QEvent *event)
{
    // Show arrives on every showing, not only the first; hasItemFor then finds the shortcut added
    // earlier, so no second one appears.
    if (event->type() == QEvent::Show && watched->isWidgetType())
        addTo(static_cast<QWidget *>(watched));
    return false;
}

void EveryWindowShortcut::addTo(QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    // Only plain windows and dialogs qualify; tool windows, popups and child widgets are skipped.
    if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog) || hasItemFor(window, m_key))
        return;
    auto *shortcut = new QShortcut(m_key, window);
    connect(shortcut, &QShortcut::activated, this, [this] { m_action(); });
}
