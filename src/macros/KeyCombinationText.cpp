#include "macros/KeyCombinationText.h"

#include "platform/VirtualKeyCodes.h"

#include <QKeySequence>

namespace {

std::optional<Qt::Key> qtKey(qint64 keyCode)
{
    for (const VirtualKey::KeyEntry &entry : VirtualKey::keyTable) {
        if (entry.virtualKeyCode == keyCode)
            return entry.qtKey == Qt::Key_unknown ? std::nullopt : std::optional<Qt::Key>(entry.qtKey);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> keyCombinationText(qint64 keyCode, qint64 modifierFlags)
{
    if (keyCode < 0 || modifierFlags < 0)
        return std::nullopt;
    const std::optional<Qt::Key> key = qtKey(keyCode);
    if (!key)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    if (modifierFlags & ModifierFlag::command)
        modifiers |= Qt::ControlModifier;
    if (modifierFlags & ModifierFlag::option)
        modifiers |= Qt::AltModifier;
    if (modifierFlags & ModifierFlag::control)
        modifiers |= Qt::MetaModifier;
    if (modifierFlags & ModifierFlag::shift)
        modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, *key)).toString(QKeySequence::NativeText);
}
