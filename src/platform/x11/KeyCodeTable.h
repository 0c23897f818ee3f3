#pragma once

#include "platform/VirtualKeyCodes.h"

#include <QList>
#include <QtGlobal>

#include <optional>
#include <span>

// Lookups in the one key table (VirtualKey::keyTable in
// platform/VirtualKeyCodes.h) between the virtual key codes and modifier
// bits and X11: the keysym that a key produces on a US layout, and the key's
// X key code on a standard evdev (pc105) keyboard as a fallback where the
// current keymap has no key for that keysym.
// Modifier mapping: Command → Ctrl, Option → Alt, Control → Super, Shift → Shift.
// Used by key synthesis, the keyboard monitor and the global shortcuts.
namespace KeyCodeTable {

using Entry = VirtualKey::KeyEntry;

std::span<const Entry> entries();

std::optional<quint32> keysymForVirtualKey(quint16 virtualKeyCode);
// The evdev key code at the key's position.
std::optional<quint8> fallbackX11KeyCode(quint16 virtualKeyCode);
// The virtual key code of the key at an evdev position.
std::optional<quint16> virtualKeyForX11KeyCode(quint8 x11KeyCode);
// The virtual key code whose key produces the keysym (letters in either case).
std::optional<quint16> virtualKeyForKeysym(quint32 keysym);

// X11 modifier masks and their mapping: X11Modifier in VirtualKeyCodes.h.
inline constexpr unsigned x11ShiftMask = X11Modifier::shift;
inline constexpr unsigned x11LockMask = X11Modifier::lock;
inline constexpr unsigned x11ControlMask = X11Modifier::control;
inline constexpr unsigned x11Mod1Mask = X11Modifier::mod1;
inline constexpr unsigned x11Mod2Mask = X11Modifier::mod2;
inline constexpr unsigned x11Mod4Mask = X11Modifier::mod4;

inline unsigned x11ModifierMask(quint64 modifierFlags)
{
    return X11Modifier::fromFlags(modifierFlags);
}
inline quint64 modifierFlagsFromX11State(unsigned state)
{
    return X11Modifier::toFlags(state);
}

// The keysyms of the (left) modifier keys to hold for the flags, Caps Lock
// excluded: it is a lock, never held for a synthesized key.
QList<quint32> modifierKeysyms(quint64 modifierFlags);

// Whether the keysym is one of the modifier keys (Shift, Control, Alt, Super,
// Meta, Hyper, AltGr, Caps Lock).
bool isModifierKeysym(quint32 keysym);

} // namespace KeyCodeTable
