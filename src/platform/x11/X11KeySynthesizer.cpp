#include "platform/x11/X11KeySynthesizer.h"

#include "platform/Log.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <array>
#include <utility>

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
        return;
    }
    // Told of every change of the keyboard's mapping, which the modifier keys follow.
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (m_display && XkbQueryExtension(m_display, &opcode, &m_xkbEventType, &error, &major, &minor)) {
        const unsigned changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
        XkbSelectEvents(m_display, XkbUseCoreKbd, changes, changes);
    }
}

X11KeySynthesizer::~X11KeySynthesizer()
{
    QMutexLocker lock(&m_mutex);
    X11Display::close(m_display);
}

bool X11KeySynthesizer::isAvailable() const
{
    return m_display != nullptr;
}

quint32 X11KeySynthesizer::connectionIdBase() const
{
    return m_display ? xcb_get_setup(XGetXCBConnection(m_display))->resource_id_base : 0;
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

bool X11KeySynthesizer::setHoldingUserKeys(bool)
{
    // The user's keys are never grabbed: a grab takes a press whose release
    // reaches the window (or the other way round) and keeps modifiers from
    // the keys they belong to. The keys reach the target, and the insertion
    // deletes and retypes those that landed in its way.
    return false;
}

bool X11KeySynthesizer::ownKeysInFlight() const
{
    return !SynthesizedKeyLog::shared().isEmpty();
}

quint64 X11KeySynthesizer::ownKeysSent() const
{
    return SynthesizedKeyLog::shared().sentCount();
}

QList<KeyEvent> X11KeySynthesizer::takeHeldKeys()
{
    return {};
}

const QList<unsigned> &X11KeySynthesizer::modifierKeysLocked()
{
    // Only notices of mapping changes come on this connection.
    while (XQLength(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify)
            XRefreshKeyboardMapping(&event.xmapping);
        if (event.type == MappingNotify || event.type == m_xkbEventType)
            m_modifierKeysStale = true;
    }
    if (!std::exchange(m_modifierKeysStale, false))
        return m_modifierKeys;
    m_modifierKeys.clear();
    if (XModifierKeymap *modifiers = XGetModifierMapping(m_display)) {
        for (int index = 0; index < 8; ++index) {
            if (index == LockMapIndex || index == Mod2MapIndex)
                continue; // Caps Lock and Num Lock are locks, not held keys
            for (int slot = 0; slot < modifiers->max_keypermod; ++slot) {
                const unsigned code = modifiers->modifiermap[index * modifiers->max_keypermod + slot];
                if (code != 0 && !m_modifierKeys.contains(code))
                    m_modifierKeys.append(code);
            }
        }
        XFreeModifiermap(modifiers);
    }
    return m_modifierKeys;
}

void X11KeySynthesizer::fakeKeyLocked(unsigned x11KeyCode, bool press)
{
    SynthesizedKeyLog::shared().noteSent(x11KeyCode, press);
    XTestFakeKeyEvent(m_display, x11KeyCode, press ? True : False, CurrentTime);
}

bool X11KeySynthesizer::sendLocked(unsigned x11KeyCode, quint64 modifierFlags, int count)
{
    // The look at the keyboard and the presses that depend on it are one
    // step for the server: no other client's key (a typing tool, an
    // on-screen keyboard) comes between them. A Shift the user let go in
    // between would otherwise stay down after its restore, and one pressed
    // in between would apply to our key.
    XGrabServer(m_display);
    // The modifier keys we must hold, and those the user holds that must not mix in.
    QList<unsigned> wanted;
    for (const quint32 keysym : KeyCodeTable::modifierKeysyms(modifierFlags)) {
        if (const KeyCode code = XKeysymToKeycode(m_display, keysym))
            wanted.append(code);
    }
    std::array<char, 32> keymap{};
    XQueryKeymap(m_display, keymap.data());
    QList<unsigned> heldByUser;
    for (const unsigned code : modifierKeysLocked()) {
        if (isDown(keymap, code) && !wanted.contains(code))
            heldByUser.append(code);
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
    // A key the user still holds (a key typed during an insertion and typed
    // again by it) would be taken for its auto-repeat, which the server drops
    // where repeat is off: let it go first. Its real release then changes nothing.
    if (isDown(keymap, x11KeyCode))
        fakeKeyLocked(x11KeyCode, false);
    for (int i = 0; i < count; ++i) {
        fakeKeyLocked(x11KeyCode, true);
        fakeKeyLocked(x11KeyCode, false);
    }
    std::for_each(pressedByUs.rbegin(), pressedByUs.rend(), [this](unsigned code) { fakeKeyLocked(code, false); });
    for (const unsigned code : heldByUser)
        fakeKeyLocked(code, true);
    XUngrabServer(m_display);
    XSync(m_display, False);
    return true;
}
