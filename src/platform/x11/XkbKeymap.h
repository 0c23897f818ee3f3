#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
typedef struct _XDisplay Display;
union _XEvent;

// The X server's current keymap through xkbcommon, read over one Xlib
// connection. Not thread-safe: each thread keeps its own.
class XkbKeymap
{
public:
    // Sets XKB up on the connection and reads the keymap; `isValid` tells whether it worked.
    explicit XkbKeymap(Display *display);
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap &) = delete;
    XkbKeymap &operator=(const XkbKeymap &) = delete;

    bool isValid() const { return m_keymap != nullptr; }
    xkb_keymap *keymap() const { return m_keymap; }
    xkb_context *context() const { return m_context; }

    // Reads the server's keymap again; keeps the old one when that fails.
    bool reload();

    // Asks the server to announce keymap changes on the connection, and
    // recognises such an announcement among the connection's events.
    void selectChangeEvents();
    bool isChangeEvent(const _XEvent &event) const;
    // Of those, the one that says a new keymap replaced the old (another layout, a new keyboard).
    bool isNewKeyboardEvent(const _XEvent &event) const;

    // The text of a key under an X modifier state (group in bits 13-14).
    std::optional<QString> text(quint32 keyCode, quint32 nativeModifiers) const;
    // The key that produces the keysym, first group and lowest level first.
    std::optional<quint32> keyCodeFor(quint32 keysym) const;
    // The keys that give a dead key at some level, each with the real
    // modifiers that reach the level (in any group; Caps Lock and Num Lock
    // left out, and the levels that Ctrl, Alt or Super reach).
    QList<std::pair<quint32, quint32>> deadKeys() const;

private:
    Display *m_display = nullptr;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    xkb_state *m_scratchState = nullptr;
    int m_deviceId = -1;
    int m_xkbEventBase = -1;
};
