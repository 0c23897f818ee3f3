/*
 * Finds, for a character, the key and real modifiers that type it on the X display's keyboard as
 * XKB describes it. The constructor reads the keyboard once: the current group, the first key
 * bound to each of the eight modifiers, and the key types and keysyms. Every early return leaves
 * m_keyboard null, so isValid is false and chordFor answers none. chordFor checks each level of
 * each key against characterOf and keeps a level only when modifiersForLevel gives a mask whose
 * every bit keyForModifier can press.
 */
#include "TypingLayout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <bit>

namespace {

// The character a keysym types, 0 for none. Keypad keys are left out: they
// type the same characters as the main keys, but programs may tell them apart.
char32_t characterOf(KeySym keysym)
{
    // Keypad keysyms lie in one contiguous range, so two comparisons drop them all.
    if (keysym >= XK_KP_Space && keysym <= XK_KP_Equal)
        return 0;
    const char32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
    // Return types a carriage return; a text's line break is that key.
    return character == U'\r' ? U'\n' : character;
}

} // namespace

TypingLayout::TypingLayout(Display *display)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return;
    // The group active now; a later group switch is not seen by this object.
    m_group = state.group;
    XModifierKeymap *modifierKeys = XGetModifierMapping(display);
    if (!modifierKeys)
        return;
    // modifiermap holds eight rows of max_keypermod key codes, one row per modifier in bit order,
    // with 0 in unused slots; the first nonzero code of each row is kept. With max_keypermod 4,
    // Mod1 (row 3) reads entries 12 to 15.
    for (std::size_t modifier = 0; modifier < m_modifierKeys.size(); ++modifier) {
        for (int i = 0; i < modifierKeys->max_keypermod && m_modifierKeys[modifier] == 0; ++i)
            m_modifierKeys[modifier] = modifierKeys->modifiermap[int(modifier) * modifierKeys->max_keypermod + i];
    }
    XFreeModifiermap(modifierKeys);
    // Key types and keysyms are all that XkbKeyKeyType, XkbKeyGroupWidth and XkbKeySymEntry read
    // below.
    m_keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
}

TypingLayout::~TypingLayout()
{
    if (m_keyboard)
        XkbFreeKeyboard(m_keyboard, 0, True);
}

std::optional<unsigned> TypingLayout::modifiersForLevel(unsigned keyCode, unsigned group, unsigned level) const
{
    // Level 0 is taken as reached with no modifiers, without reading the key type.
    if (level == 0)
        return 0u;
    const XkbKeyTypeRec &type = *XkbKeyKeyType(m_keyboard, keyCode, group);
    // Caps Lock may select a level as well, but it is a lock, not a key a
    // person holds: prefer the entry without it, then the fewest modifiers.
    std::optional<unsigned> best;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec &entry = type.map[i];
        if (!entry.active || entry.level != level || (entry.mods.mask & LockMask))
            continue;
        // Strict less-than keeps the first of two equally small masks in map order.
        if (!best || std::popcount(entry.mods.mask) < std::popcount(*best))
            best = entry.mods.mask;
    }
    return best;
}

std::optional<KeyChord> TypingLayout::chordFor(char32_t character) const
{
    if (!isValid())
        return std::nullopt;
    std::optional<KeyChord> best;
    unsigned bestLevel = 0;
    for (unsigned keyCode = m_keyboard->min_key_code; keyCode <= m_keyboard->max_key_code; ++keyCode) {
        const unsigned groups = XkbKeyNumGroups(m_keyboard, keyCode);
        if (groups == 0)
            continue;
        // A key with fewer groups than the current group index falls back to its group 0.
        const unsigned group = m_group < groups ? m_group : 0;
        const unsigned levels = XkbKeyGroupWidth(m_keyboard, keyCode, group);
        // After a match, later keys are tried only below its level: a match at level 1 gives way
        // to a later key's level 0, not to another level 1.
        for (unsigned level = 0; level < levels && (!best || level < bestLevel); ++level) {
            if (characterOf(XkbKeySymEntry(m_keyboard, keyCode, level, group)) != character)
                continue;
            const std::optional<unsigned> modifiers = modifiersForLevel(keyCode, group, level);
            if (!modifiers)
                continue;
            bool held = true;
            // Each bit from ShiftMask (1) to Mod5Mask (128) in the mask needs a key, or the level
            // cannot be held and is skipped.
            for (unsigned bit = 1; bit <= Mod5Mask; bit <<= 1)
                held = held && (!(*modifiers & bit) || keyForModifier(bit) != 0);
            if (held) {
                best = KeyChord{keyCode, *modifiers};
                bestLevel = level;
            }
        }
    }
    return best;
}

unsigned TypingLayout::keyForModifier(unsigned modifierBit) const
{
    // Zero, several bits, or a bit above Mod5Mask give 0; otherwise countr_zero gives the row, so
    // ControlMask (4) reads index 2.
    if (!std::has_single_bit(modifierBit) || modifierBit > Mod5Mask)
        return 0;
    return m_modifierKeys[std::size_t(std::countr_zero(modifierBit))];
}
