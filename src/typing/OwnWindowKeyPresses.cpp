#include "typing/OwnWindowKeyPresses.h"

#include "platform/FrontmostApplication.h"
#include "platform/ServiceRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

// More than a user types in our windows while the watcher lags behind.
constexpr qsizetype kPressesKept = 128;

} // namespace

OwnWindowKeyPresses::OwnWindowKeyPresses(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

OwnWindowKeyPresses::~OwnWindowKeyPresses()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool OwnWindowKeyPresses::wasPressedInOurWindow(const KeyEvent &key) const
{
    // Without a time stamp the press can't be told from another of the same key.
    if (key.timestamp == 0 || key.nativeKeyCode == 0)
        return false;
    QMutexLocker lock(&m_mutex);
    return m_presses.contains(std::pair<quint32, quint64>(key.nativeKeyCode, key.timestamp));
}

bool OwnWindowKeyPresses::wentToOurWindow(const KeyEvent &key) const
{
    if (wasPressedInOurWindow(key))
        return true;
    // A menu holds the keyboard from its opening to its closing.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && QApplication::activePopupWidget())
        return true;
    return windowWithTheKeyboard() != nullptr;
}

const QWindow *OwnWindowKeyPresses::windowWithTheKeyboard()
{
    const QWindow *focus = QGuiApplication::focusWindow();
    if (!focus)
        return nullptr;
    // Qt tells a lost focus a moment late (and keeps it over a hide and show): the display server knows.
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    return !frontmost || frontmost->keyboardFocusIsWithin(focus->winId()) ? focus : nullptr;
}

bool OwnWindowKeyPresses::eventFilter(QObject *watched, QEvent *event)
{
    // A press comes to the window first, then to its widgets: counted once.
    // A press that a shortcut takes (a form's Return) never comes as a press:
    // only the shortcut override sent to the focused widget tells of it.
    const bool press = event->type() == QEvent::KeyPress && watched->isWindowType();
    if (press || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const std::pair<quint32, quint64> seen(key->nativeScanCode(), key->timestamp());
        QMutexLocker lock(&m_mutex);
        if (!m_presses.contains(seen))
            m_presses.append(seen);
        if (m_presses.size() > kPressesKept)
            m_presses.removeFirst();
    }
    return QObject::eventFilter(watched, event);
}
