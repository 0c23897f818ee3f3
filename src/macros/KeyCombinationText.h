#pragma once

#include <QString>

#include <optional>

// The display text of a key combination given as a virtual key code and
// modifier bits (platform/VirtualKeyCodes.h), as a shortcut field shows it:
// "Ctrl+Shift+A". Command shows as Ctrl, Option as Alt, Control as Meta.
// None for negative numbers and key codes without a name.
std::optional<QString> keyCombinationText(qint64 keyCode, qint64 modifierFlags);
