/*
 * Types a text through XTest on a display connection of its own, on a worker thread, while the
 * calling thread waits in waitUntil. The keyboard mapping is read once when typing starts. A
 * character found on a key's first or second level is pressed on that key, with Shift held for the
 * second level. Any other character has its keysym written onto the lowest key code without
 * keysyms, is pressed there, and that key is set back to NoSymbol only after pingFocusedWindow
 * returns.
 */
#include "SpareKeyTyping.h"

#include "platform/x11/FocusedWindowPing.h"
#include "support/TestEnvironment.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Time limit in ms handed to the focused-window ping after each spare-key press.
constexpr int kReadWithinMs = 2000;

// The keyboard's mapping when the typing starts: the keys of the layout, and
// those without keysyms, where the characters it lacks go (the lowest first,
// as xdotool takes them). Read once: a connection's own copy of the mapping
// is read again only when asked to, and the spare key is mapped back after
// each character.
class KeyboardMapping
{
public:
    explicit KeyboardMapping(Display *display)
    {
        XDisplayKeycodes(display, &m_minCode, &m_maxCode);
        KeySym *keysyms
            = XGetKeyboardMapping(display, static_cast<KeyCode>(m_minCode), m_maxCode - m_minCode + 1, &m_perKey);
        if (keysyms) {
            // One row of m_perKey keysyms per key code: codes 8 to 255 with 7 per key copy 248 * 7
            // = 1736 keysyms.
            m_keysyms.assign(keysyms, keysyms + static_cast<ptrdiff_t>(m_maxCode - m_minCode + 1) * m_perKey);
            XFree(keysyms);
        }
    }

    // The key code that types the keysym on the first group's first or
    // second level (then with Shift); 0 when none.
    KeyCode keyFor(KeySym keysym, bool *shifted) const
    {
        // Level 0 is searched over every key before level 1, so an unshifted key wins over a
        // shifted one.
        for (int level = 0; level < std::min(m_perKey, 2); ++level) {
            for (int code = m_minCode; code <= m_maxCode; ++code) {
                if (levels(code)[level] == keysym) {
                    *shifted = level == 1;
                    return static_cast<KeyCode>(code);
                }
            }
        }
        return 0;
    }

    KeyCode spareKey() const
    {
        for (int code = m_minCode; code <= m_maxCode; ++code) {
            // A key is spare only when every one of its keysyms is NoSymbol, and the lowest such
            // code is taken.
            if (std::all_of(levels(code), levels(code) + m_perKey, [](KeySym keysym) { return keysym == NoSymbol; }))
                return static_cast<KeyCode>(code);
        }
        return 0;
    }

private:
    const KeySym *levels(int code) const
    {
        // With m_minCode 8 and m_perKey 7, code 10's row starts at entry 14.
        return m_keysyms.data() + static_cast<ptrdiff_t>(code - m_minCode) * m_perKey;
    }

    int m_minCode = 0;
    int m_maxCode = -1;
    int m_perKey = 0;
    std::vector<KeySym> m_keysyms;
};

void press(Display *display, KeyCode code, int holdMs)
{
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    // The press is sent to the server before the hold starts, so the hold separates the press from
    // the release on the server.
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

bool typeOn(Display *display, const QString &text, int intervalMs)
{
    const KeyboardMapping mapping(display);
    bool unused = false;
    const KeyCode shift = mapping.keyFor(XK_Shift_L, &unused);
    const KeyCode spare = mapping.spareKey();
    const auto start = std::chrono::steady_clock::now();
    int index = 0;
    for (const char32_t codePoint : text.toUcs4()) {
        // Each key starts at a fixed offset from the start: with 40 ms, key 3 starts at 120 ms,
        // whatever the earlier holds and pings took.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(intervalMs * index++));
        // Latin-1 code points are their own keysyms, others are Unicode keysyms: 'é' U+00E9 gives
        // 0xE9, '€' U+20AC gives 0x010020AC.
        KeySym keysym = codePoint < 0x100 ? codePoint : (0x0100'0000 | codePoint);
        bool shifted = false;
        if (const KeyCode code = mapping.keyFor(keysym, &shifted)) {
            if (shifted)
                XTestFakeKeyEvent(display, shift, True, CurrentTime);
            press(display, code, intervalMs / 2);
            if (shifted)
                XTestFakeKeyEvent(display, shift, False, CurrentTime);
            XSync(display, False);
            continue;
        }
        if (spare == 0)
            return false;
        // Only the spare key is remapped, and the sync makes the new mapping reach the server
        // before the press does.
        XChangeKeyboardMapping(display, spare, 1, &keysym, 1);
        XSync(display, False);
        press(display, spare, intervalMs / 2);
        // The key keeps the character until the focused window answers, so the press is read with
        // the new mapping.
        pingFocusedWindow(display, kReadWithinMs, [](XEvent &) {});
        KeySym none = NoSymbol;
        // Setting the key back to NoSymbol keeps it spare for the next character, since the
        // mapping object is never read again.
        XChangeKeyboardMapping(display, spare, 1, &none, 1);
        XSync(display, False);
    }
    return true;
}

} // namespace

bool typeWithSpareKeys(const QString &text, int intervalMs)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    std::atomic<bool> done = false;
    bool typed = false;
    std::thread typing([&] {
        typed = typeOn(display, text, intervalMs);
        done = true;
    });
    // join follows even when the wait times out, so the display is closed only after the thread
    // has stopped using it.
    waitUntil([&done] { return done.load(); }, 600000);
    typing.join();
    XCloseDisplay(display);
    return typed;
}
