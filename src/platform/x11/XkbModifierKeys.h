#pragma once

#include <array>

struct xkb_keymap;

// Which keys set which real modifiers (the X modifier bits: Shift, Control,
// Mod1 to Mod5) while they are held, read from a keymap's key actions. AltGr
// is the level-three shift (Mod5 on most layouts), the level-five shift
// another modifier: the keymap says which, whatever the layout. Keys that
// lock or latch (Caps Lock, Num Lock) count as none.
class XkbModifierKeys
{
public:
    XkbModifierKeys() = default;
    explicit XkbModifierKeys(xkb_keymap *keymap);

    // The real modifiers that holding the key sets; 0 for other keys.
    unsigned modifiersOf(unsigned keyCode) const;
    // The first key that sets just this one real modifier while held; 0 when none does.
    unsigned keyFor(unsigned modifier) const;
    // The real modifiers that a key of the keymap locks (Caps Lock, Num Lock).
    unsigned lockModifiers() const { return m_lockModifiers; }

private:
    std::array<unsigned char, 256> m_modifiersOfKey{};
    std::array<unsigned char, 8> m_keyForModifier{};
    unsigned m_lockModifiers = 0;
};
