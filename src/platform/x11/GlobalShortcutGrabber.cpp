#include "platform/x11/GlobalShortcutGrabber.h"

#include "platform/Log.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/X11Display.h"

#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

namespace {

// The lock modifiers a grab must ignore: none, CapsLock, NumLock, both.
constexpr std::array<unsigned, 4> lockVariants{0, KeyCodeTable::x11LockMask, KeyCodeTable::x11Mod2Mask,
                                               KeyCodeTable::x11LockMask | KeyCodeTable::x11Mod2Mask};

// Set by the error handler while a grab is being made.
bool grabRefused = false;

int recordGrabError(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        grabRefused = true;
    return 0;
}

} // namespace

GlobalShortcutGrabber::GlobalShortcutGrabber(QObject *parent)
    : QObject(parent)
{
    m_display = X11Display::open("gsgrab");
    if (!m_display)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &GlobalShortcutGrabber::readEvents);
}

GlobalShortcutGrabber::~GlobalShortcutGrabber()
{
    m_notifier.reset();
    if (m_display) {
        for (const Grab &grab : std::as_const(m_grabs))
            ungrab(grab);
        XSync(m_display, False);
        X11Display::close(m_display);
    }
}

int GlobalShortcutGrabber::x11KeyCodeFor(quint16 virtualKeyCode) const
{
    if (const auto keysym = KeyCodeTable::keysymForVirtualKey(virtualKeyCode)) {
        if (const KeyCode code = XKeysymToKeycode(m_display, *keysym))
            return code;
    }
    return KeyCodeTable::fallbackX11KeyCode(virtualKeyCode).value_or(0);
}

GlobalShortcuts::Registration GlobalShortcutGrabber::registerShortcut(const KeyShortcut &combination,
                                                                      std::function<void()> action)
{
    unregisterShortcut(combination);
    if (!m_display)
        return Registration::unavailable;
    Grab grab{combination, 0, KeyCodeTable::x11ModifierMask(combination.modifierFlags), std::move(action)};
    const Registration registration = grabKeys(grab);
    if (registration == Registration::registered)
        m_grabs.append(std::move(grab));
    return registration;
}

GlobalShortcuts::Registration GlobalShortcutGrabber::grabKeys(Grab &grab)
{
    grab.x11KeyCode = x11KeyCodeFor(grab.combination.keyCode);
    if (grab.x11KeyCode == 0)
        return Registration::unavailable;
    const Window root = DefaultRootWindow(m_display);

    XSync(m_display, False);
    grabRefused = false;
    const auto previousHandler = XSetErrorHandler(recordGrabError);
    for (const unsigned locks : lockVariants)
        XGrabKey(m_display, grab.x11KeyCode, grab.x11Modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
    XSync(m_display, False);
    XSetErrorHandler(previousHandler);

    if (grabRefused) {
        ungrab(grab);
        XSync(m_display, False);
        return Registration::taken;
    }
    return Registration::registered;
}

// Another layout puts the keys elsewhere: grab each combination again where
// its key now is.
void GlobalShortcutGrabber::keyboardMappingChanged()
{
    for (auto it = m_grabs.begin(); it != m_grabs.end();) {
        ungrab(*it);
        if (grabKeys(*it) == Registration::registered) {
            ++it;
            continue;
        }
        Log::warning("gsgrab2", QStringLiteral("A global shortcut is not available in the new keyboard layout"));
        it = m_grabs.erase(it);
    }
    XFlush(m_display);
}

void GlobalShortcutGrabber::ungrab(const Grab &grab)
{
    const Window root = DefaultRootWindow(m_display);
    for (const unsigned locks : lockVariants)
        XUngrabKey(m_display, grab.x11KeyCode, grab.x11Modifiers | locks, root);
}

void GlobalShortcutGrabber::unregisterShortcut(const KeyShortcut &combination)
{
    const auto found = std::find_if(m_grabs.begin(), m_grabs.end(),
                                    [&](const Grab &grab) { return grab.combination == combination; });
    if (found == m_grabs.end())
        return;
    if (m_display) {
        ungrab(*found);
        XFlush(m_display);
    }
    m_grabs.erase(found);
}

bool GlobalShortcutGrabber::isRegistered(const KeyShortcut &combination) const
{
    return std::any_of(m_grabs.begin(), m_grabs.end(),
                       [&](const Grab &grab) { return grab.combination == combination; });
}

void GlobalShortcutGrabber::readEvents()
{
    bool mappingChanged = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request == MappingKeyboard)
                mappingChanged = true;
            continue;
        }
        if (event.type != KeyPress)
            continue;
        const unsigned state = event.xkey.state & ~(KeyCodeTable::x11LockMask | KeyCodeTable::x11Mod2Mask);
        for (const Grab &grab : std::as_const(m_grabs)) {
            if (static_cast<int>(event.xkey.keycode) == grab.x11KeyCode && state == grab.x11Modifiers) {
                // Later, outside the read loop: the action may change the grabs.
                QTimer::singleShot(0, this, grab.action);
                break;
            }
        }
    }
    if (mappingChanged)
        keyboardMappingChanged();
}
