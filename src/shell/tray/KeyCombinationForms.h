#pragma once

#include "platform/GlobalShortcuts.h"

#include <QKeyCombination>
#include <QString>
#include <QVariant>

#include <optional>

// A combination recorded from Qt's key events, in the virtual key codes and
// modifier flags of VirtualKeyCodes.h:
// Ctrl → Command, Alt → Option, Super (Meta) → Control, Shift → Shift. None
// for a key that the key-code table does not know or for a bare modifier.
std::optional<KeyShortcut> keyCombinationFromQt(QKeyCombination combination);
// The same combination as Qt shows it; Qt::Key_unknown where it has no Qt key.
QKeyCombination qtKeyCombination(const KeyShortcut &combination);
// "Ctrl+Alt+K" and the like.
QString displayText(const KeyShortcut &combination);

// Why a recorder refuses the combination, or none when it is accepted:
// F1 to F20 with or without modifiers; any other key needs Command, Control
// or Option (Shift alone is not enough).
std::optional<QString> shortcutRefusal(const KeyShortcut &combination);

// The stored form under a settings key: {"KeyCode": n, "ModifierFlags": m};
// "KeyCode" -1 or no value means no shortcut.
std::optional<KeyShortcut> shortcutFromStoredValue(const QVariant &value);
QVariant storedShortcutValue(const std::optional<KeyShortcut> &combination);
