/*
 * Builds, for each key code up to 255, the real modifiers that holding that key alone sets. It
 * does this by pressing the key in a fresh xkbcommon state and reading the depressed, locked and
 * latched masks. Keys that lock or latch anything keep 0, but the bits they lock are collected
 * into the lock mask. `keyFor` then maps each single modifier bit to the lowest key code that sets
 * exactly that bit.
 */
#include "platform/x11/XkbModifierKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>

namespace {

// xkbcommon numbers the eight real modifiers first, in the X order.
constexpr xkb_mod_mask_t kRealModifiers = 0xFF;

} // namespace

XkbModifierKeys::XkbModifierKeys(xkb_keymap *keymap)
{
    if (!keymap)
        return;
    // Both tables are indexed by key code and store key codes as unsigned char, so key codes above
    // 255 are never examined.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last; ++key) {
        // Each key on a keyboard of its own, as the server's state would change with it alone down.
        xkb_state *state = xkb_state_new(keymap);
        // If a state can't be made, the tables keep only what earlier keys filled in.
        if (!state)
            return;
        xkb_state_update_key(state, key, XKB_KEY_DOWN);
        const xkb_mod_mask_t held = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED) & kRealModifiers;
        const xkb_mod_mask_t locked = xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED) & kRealModifiers;
        const xkb_mod_mask_t latched = xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED);
        xkb_state_unref(state);
        m_lockModifiers |= locked;
        // The latched mask is not narrowed to the real modifiers, so latching any modifier at all
        // excludes the key.
        if (held == 0 || locked != 0 || latched != 0)
            continue;
        m_modifiersOfKey[key] = static_cast<unsigned char>(held);
        // Only keys that set one bit count. A key setting Shift and Control (0x05) is listed by
        // `modifiersOf` but never by `keyFor`; with keys in ascending order, the lowest code wins.
        if (std::has_single_bit(held)) {
            unsigned char &first = m_keyForModifier[std::countr_zero(held)];
            if (first == 0)
                first = static_cast<unsigned char>(key);
        }
    }
}

unsigned XkbModifierKeys::modifiersOf(unsigned keyCode) const
{
    return keyCode < m_modifiersOfKey.size() ? m_modifiersOfKey[keyCode] : 0;
}

unsigned XkbModifierKeys::keyFor(unsigned modifier) const
{
    // For example, 0x08 gives index 3, while 0x03, 0 and anything above 0xFF give 0.
    if (!std::has_single_bit(modifier) || modifier > kRealModifiers)
        return 0;
    return m_keyForModifier[std::countr_zero(modifier)];
}
