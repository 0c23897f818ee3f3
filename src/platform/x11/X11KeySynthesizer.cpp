#include "platform/x11/X11KeySynthesizer.h"

#include "platform/Log.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/x11/FocusedWindowPing.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/ServerGrab.h"
#include "platform/x11/SpareKeys.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XkbKeymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

// The keys that move the caret or delete: one that landed can't be taken
// back, and backspaces sent after it miss the keys typed before it.
constexpr std::array<quint32, 13> kCaretKeysyms{
    Keysym::Return, Keysym::KP_Enter, Keysym::Tab,  Keysym::Left,      Keysym::Right,
    Keysym::Up,     Keysym::Down,     Keysym::Home, Keysym::End,       Keysym::Prior,
    Keysym::Next,   Keysym::BackSpace, Keysym::Delete};
// With Shift and Ctrl (selection, word steps), whatever Caps Lock and Num Lock
// say; the window manager's Alt shortcuts stay its own.
constexpr std::array<unsigned, 4> kCaretKeyModifiers{0, ShiftMask, ControlMask, ShiftMask | ControlMask};
constexpr std::array<unsigned, 4> kLockVariants{0, KeyCodeTable::x11LockMask, KeyCodeTable::x11Mod2Mask,
                                                KeyCodeTable::x11LockMask | KeyCodeTable::x11Mod2Mask};
// Characters are typed alone or with Shift or AltGr (the level-three shift,
// Mod5 on XKB layouts); a combination with Ctrl, Alt or Super is a shortcut.
// They are grabbed with the locks on at the time only: four grabs per key
// instead of sixteen keep the few milliseconds short.
constexpr std::array<unsigned, 4> kCharacterModifiers{0, ShiftMask, Mod5Mask, ShiftMask | Mod5Mask};

// How long a dead key typed again waits at most for the focused window to
// have handled the keys before it; past it the dead key goes out all the same.
constexpr int kFocusedWindowAnswerMs = 100;
// How long a spare key stays ours after its last press where the focused
// window answers no pings: it reads the key with the mapping of the moment it
// handles it.
constexpr int kSpareKeyRestMs = 1000;

bool isDeadKeysym(KeySym keysym)
{
    return keysym >= XK_dead_grave && keysym <= XK_dead_greek;
}

// Whether a keysym types a character: the legacy character sets, dead keys,
// the keypad's characters and Unicode.
bool typesCharacter(KeySym keysym)
{
    return (keysym >= 0x20 && keysym < 0xfd00) || (keysym >= 0xfe50 && keysym <= 0xfe8f)
        || (keysym >= 0xff80 && keysym <= 0xffbd && keysym != Keysym::KP_Enter && (keysym < 0xff91 || keysym > 0xff9f))
        || (keysym >= 0x0100'0100 && keysym <= 0x0110'ffff);
}

// A press a grab kept, as the keyboard watcher reports the same press.
KeyEvent heldKeyFrom(XKeyEvent press)
{
    KeyEvent key;
    key.nativeKeyCode = press.keycode;
    key.nativeModifiers = press.state & (0xFF | (0x3 << 13));
    key.modifierFlags = KeyCodeTable::modifierFlagsFromX11State(press.state & 0xFF);
    key.timestamp = static_cast<quint32>(press.time);
    key.keyCode = KeyCodeTable::virtualKeyForX11KeyCode(static_cast<quint8>(press.keycode))
                      .value_or(KeyEvent::kNoKeyCode);
    std::array<char, 16> text{};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&press, text.data(), static_cast<int>(text.size()), &keysym, nullptr);
    // A dead key types nothing yet, as the keyboard watcher says too.
    if (length > 0 && !isDeadKeysym(keysym))
        key.characters = QString::fromLatin1(text.data(), length);
    const bool control = length == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7f);
    key.isSpecialKey = keysym >= 0xff00 && keysym <= 0xffff && (length == 0 || control);
    return key;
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
    if (m_display) {
        m_keymap = std::make_unique<XkbKeymap>(m_display);
        m_serverGrab = std::make_unique<ServerGrab>(m_display);
        m_spareKeys = std::make_unique<SpareKeys>(m_display, *m_serverGrab);
    }
    m_spareKeysTimer.setInterval(kSpareKeyRestMs);
    QObject::connect(&m_spareKeysTimer, &QTimer::timeout, [this] {
        QMutexLocker lock(&m_mutex);
        if (!m_spareKeys || !m_spareKeys->giveBackIdle(kSpareKeyRestMs))
            m_spareKeysTimer.stop();
    });
}

X11KeySynthesizer::~X11KeySynthesizer()
{
    QMutexLocker lock(&m_mutex);
    m_spareKeys.reset();
    m_keymap.reset();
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
    unsigned held = 0;
    for (const quint32 keysym : KeyCodeTable::modifierKeysyms(modifierFlags))
        held |= modifierKeysLocked().modifiersOf(XKeysymToKeycode(m_display, keysym));
    return sendLocked(x11KeyCode, held, count);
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
        // A character the layout lacks, or has on a level that Shift doesn't
        // reach, goes out on a spare key, without the locks.
        const bool onTheLayout = code != 0 && !m_spareKeys->holds(code);
        if (onTheLayout && XkbKeycodeToKeysym(m_display, code, state.group, 0) == keysym) {
            if (!sendLocked(code, 0, 1))
                return false;
        } else if (onTheLayout && XkbKeycodeToKeysym(m_display, code, state.group, 1) == keysym) {
            if (!sendLocked(code, KeyCodeTable::x11ShiftMask, 1))
                return false;
        } else if (!typeOnSpareKeyLocked(static_cast<quint32>(keysym), 0)) {
            return false;
        }
    }
    return true;
}

bool X11KeySynthesizer::replayKey(const KeyEvent &key)
{
    if (key.nativeKeyCode == 0)
        return pressKey(key.keyCode, key.modifierFlags);
    QMutexLocker lock(&m_mutex);
    if (!m_display || key.nativeKeyCode < 8 || key.nativeKeyCode > 255)
        return false;
    // A key another program mapped for that press alone (a typing tool's
    // spare key) may give another keysym by now, or none, or lose its mapping
    // before the focused window reads it again: its keysym goes out on a
    // spare key of ours, with the locks and group it was typed with.
    if (key.keysym != 0
        && (key.keyMappedByAProgram || keysymNowLocked(key.nativeKeyCode, key.nativeModifiers) != key.keysym))
        return typeOnSpareKeyLocked(key.keysym, key.nativeModifiers);
    // The same key in the same state gives the same keysym, whatever the layout.
    return sendLocked(key.nativeKeyCode, key.nativeModifiers & 0xFF, 1, key.nativeModifiers);
}

bool X11KeySynthesizer::replayDeadKeys(const QList<KeyEvent> &keys)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_display)
            return false;
        // One that answers pings (Qt, GTK, browsers) answers within a few
        // milliseconds, or tens where it lays out a long pasted text.
        pingFocusedWindow(m_display, kFocusedWindowAnswerMs, [this](XEvent &event) { handleEventLocked(event); });
        // No other client's key (a typing tool's) comes between ours; no
        // keyboard grab either, which would take the focus from the window
        // for a moment (a browser drops its dead key then).
        m_serverGrab->hold();
    }
    const bool replayed = KeySynthesizer::replayDeadKeys(keys);
    QMutexLocker lock(&m_mutex);
    m_serverGrab->release();
    XSync(m_display, False);
    return replayed;
}

bool X11KeySynthesizer::setHoldingUserKeys(bool hold)
{
    // Only the caret keys and the dead keys are grabbed: a keyboard grab
    // would take a press whose release reaches the window (or the other way
    // round) and keep modifiers from the keys they belong to. Characters
    // reach the target, and the insertion deletes and retypes those that
    // landed in its way.
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return false;
    if (hold != m_holdingUserKeys) {
        m_holdingUserKeys = hold;
        // A caret key still down keeps the keyboard: its release and the keys after it go to the window again.
        if (!hold)
            XUngrabKeyboard(m_display, CurrentTime);
        grabKeysThatStayLocked(hold);
        if (!hold && m_holdingCharacters) {
            m_holdingCharacters = false;
            grabCharacterKeysLocked(false);
        }
        XSync(m_display, False);
        takeGrabbedPressesLocked();
    }
    return m_holdingUserKeys;
}

bool X11KeySynthesizer::setHoldingCharacters(bool hold)
{
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return false;
    if (hold != m_holdingCharacters) {
        m_holdingCharacters = hold;
        // A character key still down keeps the keyboard, as a caret key does.
        if (!hold)
            XUngrabKeyboard(m_display, CurrentTime);
        grabCharacterKeysLocked(hold);
        // The grabs are in place (or gone) before the caller looks at the keys that landed.
        XSync(m_display, False);
        takeGrabbedPressesLocked();
    }
    return m_holdingCharacters;
}

QList<unsigned> X11KeySynthesizer::caretKeyCodesLocked() const
{
    QList<unsigned> codes;
    for (const quint32 keysym : kCaretKeysyms) {
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        if (code != 0 && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

void X11KeySynthesizer::grabKeysThatStayLocked(bool grab)
{
    if (grab) {
        m_grabbedKeys = caretKeyCodesLocked();
        modifierKeysLocked(); // the keymap read again after a change
        m_grabbedUnusedKeys = m_spareKeys->unusedKeyCodes();
        m_grabbedKeys += m_grabbedUnusedKeys;
        m_grabbedDeadKeys.clear();
        if (m_keymap) {
            for (const auto &[code, modifiers] : m_keymap->deadKeys()) {
                m_grabbedDeadKeys.append({code, modifiers});
                if (!m_grabbedKeys.contains(code))
                    m_grabbedKeys.append(code);
            }
        }
    }
    for (const unsigned code : std::as_const(m_grabbedKeys))
        grabKeyLocked(code, grab);
}

void X11KeySynthesizer::grabCharacterKeysLocked(bool grab)
{
    if (grab) {
        XkbStateRec state{};
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        m_characterGrabLocks = state.locked_mods & (KeyCodeTable::x11LockMask | KeyCodeTable::x11Mod2Mask);
        // A caret key keeps its own grabs, with Ctrl too, and so does a key
        // code held for having no keysyms (a typing tool maps one for a press).
        const QList<unsigned> caretKeys = caretKeyCodesLocked();
        m_grabbedCharacterKeys.clear();
        for (const unsigned code : characterKeysLocked()) {
            if (!caretKeys.contains(code) && !(m_holdingUserKeys && m_grabbedUnusedKeys.contains(code)))
                m_grabbedCharacterKeys.append(code);
        }
    }
    for (const unsigned code : std::as_const(m_grabbedCharacterKeys))
        grabCharacterKeyLocked(code, grab);
}

void X11KeySynthesizer::grabCharacterKeyLocked(unsigned x11KeyCode, bool grab)
{
    const Window root = DefaultRootWindow(m_display);
    for (const unsigned modifiers : kCharacterModifiers) {
        // A dead key keeps the grabs of the hold.
        if (m_holdingUserKeys && m_grabbedDeadKeys.contains(std::pair<unsigned, unsigned>(x11KeyCode, modifiers)))
            continue;
        if (grab)
            XGrabKey(m_display, static_cast<int>(x11KeyCode), modifiers | m_characterGrabLocks, root, False,
                     GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(m_display, static_cast<int>(x11KeyCode), modifiers | m_characterGrabLocks, root);
    }
}

const QList<unsigned> &X11KeySynthesizer::characterKeysLocked()
{
    takeGrabbedPressesLocked();
    if (!std::exchange(m_characterKeysStale, false))
        return m_characterKeys;
    m_characterKeys.clear();
    int minCode = 0, maxCode = 0, perKey = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    KeySym *keysyms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perKey);
    if (!keysyms)
        return m_characterKeys;
    for (int code = minCode; code <= maxCode; ++code) {
        const KeySym *levels = keysyms + static_cast<ptrdiff_t>(code - minCode) * perKey;
        const bool modifier = std::any_of(levels, levels + perKey, [](KeySym keysym) {
            return KeyCodeTable::isModifierKeysym(static_cast<quint32>(keysym));
        });
        if (!modifier && std::any_of(levels, levels + perKey, typesCharacter))
            m_characterKeys.append(static_cast<unsigned>(code));
    }
    XFree(keysyms);
    return m_characterKeys;
}

void X11KeySynthesizer::grabKeyLocked(unsigned x11KeyCode, bool grab)
{
    const Window root = DefaultRootWindow(m_display);
    if (m_grabbedUnusedKeys.contains(x11KeyCode)) {
        if (grab)
            XGrabKey(m_display, static_cast<int>(x11KeyCode), AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(m_display, static_cast<int>(x11KeyCode), AnyModifier, root);
        return;
    }
    QList<unsigned> grabs;
    if (caretKeyCodesLocked().contains(x11KeyCode))
        grabs = QList<unsigned>(kCaretKeyModifiers.cbegin(), kCaretKeyModifiers.cend());
    for (const auto &[code, modifiers] : std::as_const(m_grabbedDeadKeys)) {
        if (code == x11KeyCode && !grabs.contains(modifiers))
            grabs.append(modifiers);
    }
    for (const unsigned modifiers : std::as_const(grabs)) {
        for (const unsigned locks : kLockVariants) {
            if (grab)
                XGrabKey(m_display, static_cast<int>(x11KeyCode), modifiers | locks, root, False, GrabModeAsync,
                         GrabModeAsync);
            else
                XUngrabKey(m_display, static_cast<int>(x11KeyCode), modifiers | locks, root);
        }
    }
}

void X11KeySynthesizer::takeGrabbedPressesLocked()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handleEventLocked(event);
    }
}

void X11KeySynthesizer::handleEventLocked(XEvent &event)
{
    if (event.type == KeyPress) {
        KeySym keysym = XLookupKeysym(&event.xkey, 0);
        if (!KeyCodeTable::isModifierKeysym(static_cast<quint32>(keysym)))
            m_heldKeys.append(heldKeyFrom(event.xkey));
    }
    // Notices of mapping changes come on this connection too.
    if (event.type == MappingNotify)
        XRefreshKeyboardMapping(&event.xmapping);
    if (event.type == MappingNotify || event.type == m_xkbEventType) {
        m_modifierKeysStale = true;
        m_characterKeysStale = true;
    }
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
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return {};
    if (m_holdingUserKeys || m_holdingCharacters) {
        // Every press the server handled so far is in.
        XSync(m_display, False);
        takeGrabbedPressesLocked();
    }
    return std::exchange(m_heldKeys, {});
}

const XkbModifierKeys &X11KeySynthesizer::modifierKeysLocked()
{
    takeGrabbedPressesLocked();
    if (std::exchange(m_modifierKeysStale, false) && m_keymap && m_keymap->reload())
        m_modifierKeys = XkbModifierKeys(m_keymap->keymap());
    return m_modifierKeys;
}

quint32 X11KeySynthesizer::keysymNowLocked(unsigned x11KeyCode, unsigned state)
{
    // The notices of mapping changes made so far are in.
    XSync(m_display, False);
    takeGrabbedPressesLocked();
    KeySym keysym = NoSymbol;
    unsigned int consumed = 0;
    XkbLookupKeySym(m_display, static_cast<KeyCode>(x11KeyCode), state, &consumed, &keysym);
    return static_cast<quint32>(keysym);
}

bool X11KeySynthesizer::typeOnSpareKeyLocked(quint32 keysym, unsigned typedState)
{
    const unsigned code = m_spareKeys->keyCodeFor(keysym);
    if (code == 0)
        return false;
    // The key's one keysym whatever Shift or AltGr: no level modifier is held for it.
    const bool sent = sendLocked(code, 0, 1, typedState & (0xFF | (0x3 << 13)));
    // No window can answer while a run of keys holds the server.
    if (sent && !m_serverGrab->isHeld()
        && pingFocusedWindow(m_display, kFocusedWindowAnswerMs, [this](XEvent &event) { handleEventLocked(event); })) {
        m_spareKeys->giveBack(code);
        return true;
    }
    // A window that answers no pings (a terminal) has the key a little later.
    QMetaObject::invokeMethod(&m_spareKeysTimer, [this] {
        if (!m_spareKeysTimer.isActive())
            m_spareKeysTimer.start();
    });
    return sent;
}

void X11KeySynthesizer::fakeKeyLocked(unsigned x11KeyCode, bool press)
{
    SynthesizedKeyLog::shared().noteSent(x11KeyCode, press);
    XTestFakeKeyEvent(m_display, x11KeyCode, press ? True : False, CurrentTime);
}

bool X11KeySynthesizer::sendLocked(unsigned x11KeyCode, unsigned held, int count, std::optional<unsigned> typedState)
{
    // The look at the keyboard and the presses that depend on it are one
    // step for the server: no other client's key (a typing tool, an
    // on-screen keyboard) comes between them. A Shift the user let go in
    // between would otherwise stay down after its restore, and one pressed
    // in between would apply to our key.
    m_serverGrab->hold();
    // Our keys go to the focused window, not to the grabs that hold the
    // user's: neither to a grab a key still down keeps, nor to the grab of
    // the key sent (the other keys of the press are never grabbed).
    const bool grabbedKey = m_holdingUserKeys && m_grabbedKeys.contains(x11KeyCode);
    const bool grabbedCharacterKey = m_holdingCharacters && m_grabbedCharacterKeys.contains(x11KeyCode);
    if (m_holdingUserKeys || m_holdingCharacters)
        XUngrabKeyboard(m_display, CurrentTime);
    if (grabbedKey)
        grabKeyLocked(x11KeyCode, false);
    if (grabbedCharacterKey)
        grabCharacterKeyLocked(x11KeyCode, false);
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    const XkbModifierKeys &modifierKeys = modifierKeysLocked();
    // A key typed again: the modifiers that are locks now or could be
    // (Caps Lock, Num Lock) are set as they were; the rest are held.
    const unsigned lockable = modifierKeys.lockModifiers() | state.locked_mods;
    std::optional<unsigned> locks;
    std::optional<int> group;
    if (typedState) {
        held &= ~lockable;
        if ((*typedState & lockable) != (state.locked_mods & lockable))
            locks = *typedState & lockable;
        if (const int typedGroup = static_cast<int>((*typedState >> 13) & 0x3); typedGroup != state.group)
            group = typedGroup;
    }
    // The modifier keys held down that must not mix in, and those we must press.
    std::array<char, 32> keymap{};
    XQueryKeymap(m_display, keymap.data());
    QList<unsigned> heldByUser;
    unsigned heldAlready = 0;
    for (unsigned code = 8; code < 256; ++code) {
        const unsigned modifiers = modifierKeys.modifiersOf(code);
        if (modifiers == 0 || !isDown(keymap, code))
            continue;
        if (modifiers & ~held)
            heldByUser.append(code);
        else
            heldAlready |= modifiers;
    }
    QList<unsigned> pressedByUs;
    for (unsigned missing = held & ~heldAlready; missing != 0; missing &= missing - 1) {
        const unsigned code = modifierKeys.keyFor(missing & -missing);
        if (code != 0 && !pressedByUs.contains(code))
            pressedByUs.append(code);
    }

    for (const unsigned code : heldByUser)
        fakeKeyLocked(code, false);
    if (locks)
        XkbLockModifiers(m_display, XkbUseCoreKbd, lockable, *locks);
    if (group)
        XkbLockGroup(m_display, XkbUseCoreKbd, static_cast<unsigned>(*group));
    for (const unsigned code : pressedByUs)
        fakeKeyLocked(code, true);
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
    if (group)
        XkbLockGroup(m_display, XkbUseCoreKbd, static_cast<unsigned>(state.locked_group));
    if (locks)
        XkbLockModifiers(m_display, XkbUseCoreKbd, lockable, state.locked_mods & lockable);
    for (const unsigned code : heldByUser)
        fakeKeyLocked(code, true);
    if (grabbedKey)
        grabKeyLocked(x11KeyCode, true);
    if (grabbedCharacterKey)
        grabCharacterKeyLocked(x11KeyCode, true);
    m_serverGrab->release();
    XSync(m_display, False);
    return true;
}
