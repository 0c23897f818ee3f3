#include "platform/x11/XkbKeymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

XkbKeymap::XkbKeymap(Display *display)
    : m_display(display)
{
    xcb_connection_t *connection = XGetXCBConnection(display);
    if (!connection)
        return;
    quint8 eventBase = 0;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr))
        return;
    m_xkbEventBase = eventBase;
    m_deviceId = xkb_x11_get_core_keyboard_device_id(connection);
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (m_deviceId < 0 || !m_context)
        return;
    reload();
}

XkbKeymap::~XkbKeymap()
{
    xkb_state_unref(m_scratchState);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

bool XkbKeymap::reload()
{
    if (!m_context)
        return false;
    xkb_keymap *keymap = xkb_x11_keymap_new_from_device(m_context, XGetXCBConnection(m_display), m_deviceId,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    xkb_state *state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(m_scratchState);
    xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_scratchState = state;
    return true;
}

void XkbKeymap::selectChangeEvents()
{
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(m_display, &opcode, &eventBase, &errorBase, &major, &minor))
        return;
    m_xkbEventBase = eventBase;
    const unsigned int mask = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(m_display, XkbUseCoreKbd, mask, mask);
    XFlush(m_display);
}

bool XkbKeymap::isChangeEvent(const XEvent &event) const
{
    if (event.type == MappingNotify)
        return true;
    if (m_xkbEventBase < 0 || event.type != m_xkbEventBase)
        return false;
    const auto &xkbEvent = reinterpret_cast<const XkbAnyEvent &>(event);
    return xkbEvent.xkb_type == XkbNewKeyboardNotify || xkbEvent.xkb_type == XkbMapNotify;
}

bool XkbKeymap::isNewKeyboardEvent(const XEvent &event) const
{
    if (m_xkbEventBase < 0 || event.type != m_xkbEventBase)
        return false;
    return reinterpret_cast<const XkbAnyEvent &>(event).xkb_type == XkbNewKeyboardNotify;
}

std::optional<QString> XkbKeymap::text(quint32 keyCode, quint32 nativeModifiers) const
{
    if (!m_scratchState)
        return std::nullopt;
    const xkb_layout_index_t group = (nativeModifiers >> 13) & 0x3;
    xkb_state_update_mask(m_scratchState, nativeModifiers & 0xFF, 0, 0, 0, 0, group);
    char buffer[64];
    const int length = xkb_state_key_get_utf8(m_scratchState, keyCode, buffer, sizeof buffer);
    if (length <= 0 || length >= int(sizeof buffer))
        return std::nullopt;
    return QString::fromUtf8(buffer, length);
}

std::optional<quint32> XkbKeymap::keyCodeFor(quint32 keysym) const
{
    if (!m_keymap)
        return std::nullopt;
    const xkb_keycode_t minimum = xkb_keymap_min_keycode(m_keymap);
    const xkb_keycode_t maximum = xkb_keymap_max_keycode(m_keymap);
    for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts(m_keymap); ++layout) {
        for (xkb_level_index_t level = 0; level < 4; ++level) {
            for (xkb_keycode_t key = minimum; key <= maximum; ++key) {
                const xkb_keysym_t *symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(m_keymap, key, layout, level, &symbols);
                for (int i = 0; i < count; ++i) {
                    if (symbols[i] == keysym)
                        return key;
                }
            }
        }
    }
    return std::nullopt;
}

QList<std::pair<quint32, quint32>> XkbKeymap::deadKeys() const
{
    QList<std::pair<quint32, quint32>> keys;
    if (!m_keymap)
        return keys;
    const xkb_keycode_t minimum = xkb_keymap_min_keycode(m_keymap);
    const xkb_keycode_t maximum = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap), 255);
    for (xkb_keycode_t key = minimum; key <= maximum; ++key) {
        for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts_for_key(m_keymap, key); ++layout) {
            for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(m_keymap, key, layout); ++level) {
                const xkb_keysym_t *symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(m_keymap, key, layout, level, &symbols);
                if (count != 1 || symbols[0] < XKB_KEY_dead_grave || symbols[0] > XKB_KEY_dead_greek)
                    continue;
                std::array<xkb_mod_mask_t, 16> masks{};
                const size_t found
                    = xkb_keymap_key_get_mods_for_level(m_keymap, key, layout, level, masks.data(), masks.size());
                for (size_t i = 0; i < found; ++i) {
                    // Shortcuts are not typing; the locks are the caller's to add.
                    if (masks[i] & (ControlMask | Mod1Mask | Mod4Mask))
                        continue;
                    const std::pair<quint32, quint32> keyAndModifiers(key, masks[i] & 0xFF & ~(LockMask | Mod2Mask));
                    if (!keys.contains(keyAndModifiers))
                        keys.append(keyAndModifiers);
                }
            }
        }
    }
    return keys;
}
