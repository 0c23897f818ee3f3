#include "platform/x11/SpareKeys.h"

#include "platform/Log.h"
#include "platform/x11/ServerGrab.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// Enough for the characters of one replay; the rest stay free for other programs.
constexpr qsizetype kMostKeys = 4;

} // namespace

SpareKeys::SpareKeys(Display *display, ServerGrab &serverGrab)
    : m_display(display)
    , m_serverGrab(serverGrab)
{
}

SpareKeys::~SpareKeys()
{
    for (const Key &key : std::as_const(m_keys))
        unmap(key);
    if (!m_keys.isEmpty())
        XSync(m_display, False);
}

unsigned SpareKeys::keyCodeFor(quint32 keysym)
{
    for (Key &key : m_keys) {
        if (key.keysym == keysym) {
            key.lastUse.start();
            return key.code;
        }
    }
    // Looking for a free key code and claiming it is one step for the server.
    m_serverGrab.hold();
    unsigned code = m_keys.size() < kMostKeys ? unusedKeyCodes().value(0) : 0;
    if (code == 0 && !m_keys.isEmpty()) {
        // The key used longest ago takes the new keysym.
        const auto oldest = std::max_element(m_keys.begin(), m_keys.end(), [](const Key &a, const Key &b) {
            return a.lastUse.elapsed() < b.lastUse.elapsed();
        });
        code = oldest->code;
        m_keys.erase(oldest);
    }
    if (code != 0) {
        map(code, keysym);
        Key key{code, keysym, {}};
        key.lastUse.start();
        m_keys.append(key);
    }
    m_serverGrab.release();
    XSync(m_display, False);
    if (code == 0)
        Log::warning("sp4reK0", QStringLiteral("No key code is free to type a character the layout lacks."));
    return code;
}

bool SpareKeys::holds(unsigned keyCode) const
{
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [keyCode](const Key &key) { return key.code == keyCode; });
}

void SpareKeys::giveBack(unsigned keyCode)
{
    const auto key
        = std::find_if(m_keys.begin(), m_keys.end(), [keyCode](const Key &held) { return held.code == keyCode; });
    if (key == m_keys.end())
        return;
    unmap(*key);
    m_keys.erase(key);
    XSync(m_display, False);
}

bool SpareKeys::giveBackIdle(qint64 idleMs)
{
    bool gaveBack = false;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it->lastUse.elapsed() < idleMs) {
            ++it;
            continue;
        }
        unmap(*it);
        it = m_keys.erase(it);
        gaveBack = true;
    }
    if (gaveBack)
        XSync(m_display, False);
    return !m_keys.isEmpty();
}

QList<unsigned> SpareKeys::unusedKeyCodes() const
{
    int minCode = 0;
    int maxCode = 0;
    int perKey = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    KeySym *keysyms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perKey);
    QList<unsigned> unused;
    if (!keysyms)
        return unused;
    for (int code = maxCode; code >= minCode; --code) {
        const KeySym *levels = keysyms + static_cast<ptrdiff_t>(code - minCode) * perKey;
        if (std::all_of(levels, levels + perKey, [](KeySym keysym) { return keysym == NoSymbol; }))
            unused.append(static_cast<unsigned>(code));
    }
    XFree(keysyms);
    return unused;
}

void SpareKeys::map(unsigned code, quint32 keysym)
{
    // The same keysym on both levels: Shift changes nothing, and the server
    // makes no letter pair of it, so Caps Lock alone capitalises a letter.
    KeySym levels[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, static_cast<int>(code), 2, levels, 1);
}

void SpareKeys::unmap(const Key &key)
{
    // A new layout may have taken the key code meanwhile.
    m_serverGrab.hold();
    int perKey = 0;
    KeySym *keysyms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(key.code), 1, &perKey);
    if (keysyms && perKey > 0 && keysyms[0] == key.keysym) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(m_display, static_cast<int>(key.code), 1, &none, 1);
    }
    if (keysyms)
        XFree(keysyms);
    m_serverGrab.release();
}
