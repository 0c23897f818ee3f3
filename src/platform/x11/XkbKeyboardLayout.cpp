#include "platform/x11/XkbKeyboardLayout.h"

#include "platform/Log.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XkbKeymap.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace {

constexpr int kReloadRestMs = 100;

} // namespace

XkbKeyboardLayout::XkbKeyboardLayout(QObject *parent)
    : KeyboardLayout(parent)
{
    m_display = XOpenDisplay(nullptr);
    X11Display::outliveLostServer(m_display);
    if (!m_display) {
        Log::warning("kbL4yt0", QStringLiteral("No X display: the keyboard layout is unknown."));
        return;
    }
    m_keymap = std::make_unique<XkbKeymap>(m_display);
    if (!m_keymap->isValid()) {
        Log::warning("kbL4yt1", QStringLiteral("The X server's keyboard layout could not be read."));
        return;
    }
    m_keymap->selectChangeEvents();
    m_resting.setSingleShot(true);
    m_resting.setInterval(kReloadRestMs);
    connect(&m_resting, &QTimer::timeout, this, [this] {
        if (std::exchange(m_changedWhileResting, false))
            reload();
    });
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XkbKeyboardLayout::readEvents);
}

XkbKeyboardLayout::~XkbKeyboardLayout()
{
    delete m_notifier;
    m_keymap.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

bool XkbKeyboardLayout::isValid() const
{
    return m_keymap && m_keymap->isValid();
}

void XkbKeyboardLayout::readEvents()
{
    bool changed = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        changed = changed || m_keymap->isChangeEvent(event);
    }
    if (!changed)
        return;
    if (m_resting.isActive())
        m_changedWhileResting = true;
    else
        reload();
}

void XkbKeyboardLayout::reload()
{
    m_resting.start();
    if (m_keymap->reload())
        Q_EMIT layoutChanged();
}

std::optional<QString> XkbKeyboardLayout::characters(quint32 nativeKeyCode, quint32 nativeModifiers) const
{
    if (!isValid())
        return std::nullopt;
    return m_keymap->text(nativeKeyCode, nativeModifiers);
}

std::optional<quint32> XkbKeyboardLayout::nativeKeyCode(const QString &keysymName) const
{
    if (!isValid())
        return std::nullopt;
    const xkb_keysym_t keysym = xkb_keysym_from_name(keysymName.toUtf8().constData(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    return m_keymap->keyCodeFor(keysym);
}
