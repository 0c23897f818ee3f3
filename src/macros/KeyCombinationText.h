#pragma once

#include <QString>

#include <optional>

// The display text of a key combination given in the system's own numbering
// (virtual key code, modifier bits), as a shortcut field shows it:
// "Ctrl+Shift+A". Command shows as Ctrl, Option as Alt, Control as Meta.
// None for negative numbers and key codes without a name.
std::optional<QString> keyCombinationText(qint64 keyCode, qint64 modifierFlags);
