/*
 * Maps raw key and modifier numbers to Qt values and lets QKeySequence render them as native text.
 */
#include "macros/KeyCombinationText.h"

#include "platform/VirtualKeyCodes.h"

#include <QKeySequence>

std::optional<QString> keyCombinationText(qint64 keyCode, qint64 modifierFlags)
{
    // The range check comes before the casts, so 0x10000 gives none rather than wrapping to key
    // code 0.
    if (keyCode < 0 || keyCode > 0xffff || modifierFlags < 0)
        return std::nullopt;
    const std::optional<Qt::Key> key = VirtualKey::qtKey(static_cast<quint16>(keyCode));
    if (!key)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = ModifierFlag::qtModifiers(static_cast<quint64>(modifierFlags));
    return QKeySequence(QKeyCombination(modifiers, *key)).toString(QKeySequence::NativeText);
}
