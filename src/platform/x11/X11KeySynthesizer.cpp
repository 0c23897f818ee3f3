#include "platform/x11/X11KeySynthesizer.h"

#include "platform/Log.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <array>

namespace {

// Keycodes physically down, from XQueryKeymap's bit vector.
bool isDown(const std::array<char, 32> &keymap, unsigned keyCode)
{
    return keyCode < 256 && (static_cast<unsigned char>(keymap[keyCode / 8]) >> (keyCode % 8)) & 1U;
}

// Keysyms that are looked up in the current keymap; printable symbols other
// than letters stay at their key position, as stored key codes mean positions.
bool looksUpByKeysym(quint32 keysym)
{
    return (keysym >= 'a' && keysym <= 'z') || keysym >= 0xff00;
}

} // namespace

X11KeySynthesizer::X11KeySynthesizer()
{
    m_display = X11Display::open("xTst0kK");
    if (m_display && !X11Display::hasExtension(m_display, "XTEST")) {
        Log::warning("xTst0kK", QStringLiteral("The X server offers no XTEST extension; keys can't be synthesized."));
        X11Display::close(m_display);
        m_display = nullptr;
    }
    if (m_display)
        m_watchdog = std::thread([this] { watchHolds(); });
}

X11KeySynthesizer::~X11KeySynthesizer()
{
    {
        std::lock_guard watch(m_watchMutex);
        m_stopWatching = true;
    }
    m_watchWake.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
    QMutexLocker lock(&m_mutex);
    if (m_display && m_grabbed)
        XUngrabKeyboard(m_display, CurrentTime);
    X11Display::close(m_display);
}

bool X11KeySynthesizer::isAvailable() const
{
    return m_display != nullptr;
}

unsigned X11KeySynthesizer::x11KeyCodeFor(quint16 keyCode)
{
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return 0;
    const std::optional<quint32> keysym = KeyCodeTable::keysymForVirtualKey(keyCode);
    if (!keysym)
        return 0;
    if (looksUpByKeysym(*keysym)) {
        if (const KeyCode found = XKeysymToKeycode(m_display, *keysym))
            return found;
    }
    return KeyCodeTable::fallbackX11KeyCode(keyCode).value_or(0);
}

bool X11KeySynthesizer::pressKey(quint16 keyCode, quint64 modifierFlags, int count, Tap)
{
    if (count < 1)
        return true;
    const unsigned x11KeyCode = x11KeyCodeFor(keyCode);
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return false;
    if (x11KeyCode == 0) {
        Log::warning("k3yN0Xc", QStringLiteral("Key code %1 has no X11 key; the press is skipped.").arg(keyCode));
        return false;
    }
    return sendLocked(x11KeyCode, modifierFlags, count);
}

bool X11KeySynthesizer::typeText(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return false;
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    for (const char32_t codePoint : text.toUcs4()) {
        // Latin-1 keysyms are their code points; the rest of Unicode has keysyms of its own.
        KeySym keysym = codePoint < 0x100 ? codePoint : (0x0100'0000 | codePoint);
        if (codePoint == '\n')
            keysym = Keysym::Return;
        else if (codePoint == '\t')
            keysym = Keysym::Tab;
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        if (code == 0)
            return false;
        quint64 flags = 0;
        if (XkbKeycodeToKeysym(m_display, code, state.group, 0) != keysym) {
            if (XkbKeycodeToKeysym(m_display, code, state.group, 1) != keysym)
                return false; // on a level that Shift doesn't reach
            flags = ModifierFlag::shift;
        }
        if (!sendLocked(code, flags, 1))
            return false;
    }
    return true;
}

bool X11KeySynthesizer::replayKey(const KeyEvent &key)
{
    const unsigned x11KeyCode = key.nativeKeyCode != 0 ? key.nativeKeyCode : x11KeyCodeFor(key.keyCode);
    QMutexLocker lock(&m_mutex);
    if (!m_display || x11KeyCode < 8 || x11KeyCode > 255)
        return false;
    return sendLocked(x11KeyCode, key.modifierFlags, 1);
}

void X11KeySynthesizer::setLongestHold(std::chrono::milliseconds limit)
{
    {
        std::lock_guard watch(m_watchMutex);
        m_longestHold = limit;
    }
    m_watchWake.notify_all();
}

void X11KeySynthesizer::watchHolds()
{
    std::unique_lock watch(m_watchMutex);
    while (!m_stopWatching) {
        if (!m_holdSince) {
            m_watchWake.wait(watch);
            continue;
        }
        const auto deadline = *m_holdSince + m_longestHold;
        if (std::chrono::steady_clock::now() < deadline) {
            m_watchWake.wait_until(watch, deadline);
            continue;
        }
        m_holdSince.reset();
        watch.unlock();
        {
            QMutexLocker lock(&m_mutex);
            if (m_holdWanted) {
                // Held keys caught so far stay for the replay; the rest go straight through.
                drainEventsLocked();
                m_holdWanted = false;
                if (m_grabbed)
                    XUngrabKeyboard(m_display, CurrentTime);
                m_grabbed = false;
                XFlush(m_display);
                Log::warning("h0ld2s5", QStringLiteral("The keyboard was held too long; the user's keys go through again."));
            }
        }
        watch.lock();
    }
}

bool X11KeySynthesizer::setHoldingUserKeys(bool hold)
{
    {
        std::lock_guard watch(m_watchMutex);
        if (!hold)
            m_holdSince.reset();
        else if (!m_holdSince)
            m_holdSince = std::chrono::steady_clock::now();
    }
    m_watchWake.notify_all();
    QMutexLocker lock(&m_mutex);
    m_holdWanted = hold;
    if (!m_display)
        return false;
    if (!hold) {
        if (m_grabbed) {
            XUngrabKeyboard(m_display, CurrentTime);
            m_grabbed = false;
        }
        XSync(m_display, False);
        drainEventsLocked();
        return true;
    }
    return grabLocked();
}

bool X11KeySynthesizer::grabLocked()
{
    if (m_grabbed)
        return true;
    const int result = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    m_grabbed = result == GrabSuccess;
    return m_grabbed;
}

void X11KeySynthesizer::drainEventsLocked()
{
    // Keys delivered to our grab: kept from the target, replayed later.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != KeyPress)
            continue;
        const XKeyEvent &press = event.xkey;
        if (KeyCodeTable::isModifierKeysym(XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(press.keycode), 0, 0)))
            continue;
        KeyEvent key;
        key.nativeKeyCode = press.keycode;
        key.nativeModifiers = press.state & (0xFFU | (0x3U << 13));
        key.modifierFlags = KeyCodeTable::modifierFlagsFromX11State(press.state & 0xFFU);
        key.timestamp = static_cast<quint32>(press.time);
        key.keyCode = KeyCodeTable::virtualKeyForX11KeyCode(static_cast<quint8>(press.keycode)).value_or(KeyEvent::kNoKeyCode);
        m_heldKeys.append(key);
    }
}

bool X11KeySynthesizer::ownKeysInFlight() const
{
    return !SynthesizedKeyLog::shared().isEmpty();
}

QList<KeyEvent> X11KeySynthesizer::takeHeldKeys()
{
    QMutexLocker lock(&m_mutex);
    if (m_display) {
        // Every press the server handled so far has reached us.
        XSync(m_display, False);
        drainEventsLocked();
    }
    QList<KeyEvent> taken;
    taken.swap(m_heldKeys);
    return taken;
}

void X11KeySynthesizer::fakeKeyLocked(unsigned x11KeyCode, bool press)
{
    SynthesizedKeyLog::shared().noteSent(x11KeyCode, press);
    XTestFakeKeyEvent(m_display, x11KeyCode, press ? True : False, CurrentTime);
}

bool X11KeySynthesizer::sendLocked(unsigned x11KeyCode, quint64 modifierFlags, int count)
{
    // The modifier keys we must hold, and those the user holds that must not mix in.
    QList<unsigned> wanted;
    for (const quint32 keysym : KeyCodeTable::modifierKeysyms(modifierFlags)) {
        if (const KeyCode code = XKeysymToKeycode(m_display, keysym))
            wanted.append(code);
    }
    std::array<char, 32> keymap{};
    XQueryKeymap(m_display, keymap.data());
    QList<unsigned> heldByUser;
    if (XModifierKeymap *modifiers = XGetModifierMapping(m_display)) {
        for (int index = 0; index < 8; ++index) {
            if (index == LockMapIndex || index == Mod2MapIndex)
                continue; // Caps Lock and Num Lock are locks, not held keys
            for (int slot = 0; slot < modifiers->max_keypermod; ++slot) {
                const unsigned code = modifiers->modifiermap[index * modifiers->max_keypermod + slot];
                if (code != 0 && isDown(keymap, code) && !wanted.contains(code) && !heldByUser.contains(code))
                    heldByUser.append(code);
            }
        }
        XFreeModifiermap(modifiers);
    }

    // The round trips above are done while the user's keys are still held,
    // so the burst goes out unheld for as short a time as the server allows.
    if (m_grabbed) {
        XUngrabKeyboard(m_display, CurrentTime);
        m_grabbed = false;
    }
    for (const unsigned code : heldByUser)
        fakeKeyLocked(code, false);
    QList<unsigned> pressedByUs;
    for (const unsigned code : wanted) {
        if (!isDown(keymap, code)) {
            fakeKeyLocked(code, true);
            pressedByUs.append(code);
        }
    }
    for (int i = 0; i < count; ++i) {
        fakeKeyLocked(x11KeyCode, true);
        fakeKeyLocked(x11KeyCode, false);
    }
    std::for_each(pressedByUs.rbegin(), pressedByUs.rend(), [this](unsigned code) { fakeKeyLocked(code, false); });
    for (const unsigned code : heldByUser)
        fakeKeyLocked(code, true);

    if (m_holdWanted)
        grabLocked();
    XSync(m_display, False);
    drainEventsLocked();
    return true;
}
