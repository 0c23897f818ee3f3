/*
 * Converts shortcuts between Qt key combinations, the KeyShortcut form (virtual key code plus
 * modifier flags), display text and the map kept in settings, and decides whether a recorded
 * combination may become a shortcut. Conversion from Qt fails for any key the virtual-key table
 * cannot map. The way back falls to Qt::Key_unknown, and displayText is built on that way back.
 * storedShortcutValue writes both fields and shortcutFromStoredValue reads them, refusing anything
 * it cannot read.
 */
#include "shell/tray/KeyCombinationForms.h"

#include "platform/VirtualKeyCodes.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QVariantMap>

namespace {

constexpr int functionKeyCount = 20;

bool isFunctionKey(quint16 virtualKeyCode)
{
    const std::optional<Qt::Key> key = VirtualKey::qtKey(virtualKeyCode);
    // Qt numbers F1 to F35 consecutively, so F1 plus 20 is the first key past F20: F20 is F1+19
    // and passes, F21 does not.
    return key && *key >= Qt::Key_F1 && *key < Qt::Key_F1 + functionKeyCount;
}

} // namespace

std::optional<KeyShortcut> keyCombinationFromQt(QKeyCombination combination)
{
    const std::optional<quint16> virtualKey = VirtualKey::forQtKey(combination.key());
    if (!virtualKey)
        return std::nullopt;
    return KeyShortcut{*virtualKey, ModifierFlag::fromQtModifiers(combination.keyboardModifiers())};
}

QKeyCombination qtKeyCombination(const KeyShortcut &combination)
{
    return QKeyCombination(ModifierFlag::qtModifiers(combination.modifierFlags),
                           VirtualKey::qtKey(combination.keyCode).value_or(Qt::Key_unknown));
}

QString displayText(const KeyShortcut &combination)
{
    return QKeySequence(qtKeyCombination(combination)).toString(QKeySequence::NativeText);
}

std::optional<QString> shortcutRefusal(const KeyShortcut &combination)
{
    if (isFunctionKey(combination.keyCode))
        return std::nullopt;
    const quint64 flags = combination.modifierFlags;
    // Example: Shift+K gets the Shift message, a bare K gets the general one, and Shift+Option+K
    // is accepted here.
    if (flags & (ModifierFlag::command | ModifierFlag::control | ModifierFlag::option))
        return std::nullopt;
    if (flags & ModifierFlag::shift)
        return QCoreApplication::translate("ShortcutRecorder",
                                           "Shift alone is not enough: add Ctrl, Alt or Super to the shortcut.");
    return QCoreApplication::translate("ShortcutRecorder",
                                       "A shortcut needs Ctrl, Alt or Super, unless its key is F1 to F20.");
}

std::optional<KeyShortcut> shortcutFromStoredValue(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    bool keyOk = false;
    bool flagsOk = false;
    const qlonglong keyCode = map.value(QStringLiteral("KeyCode")).toLongLong(&keyOk);
    const qulonglong flags = map.value(QStringLiteral("ModifierFlags")).toULongLong(&flagsOk);
    // An empty or missing value yields an empty map whose lookups fail to convert, so it reads as
    // no shortcut; a code outside 0 to 0xffff cannot fit in quint16.
    if (!keyOk || !flagsOk || keyCode < 0 || keyCode > 0xffff)
        return std::nullopt;
    return KeyShortcut{static_cast<quint16>(keyCode), flags};
}

QVariant storedShortcutValue(const std::optional<KeyShortcut> &combination)
{
    if (!combination)
        return {};
    QVariantMap map;
    map.insert(QStringLiteral("KeyCode"), static_cast<qlonglong>(combination->keyCode));
    map.insert(QStringLiteral("ModifierFlags"), static_cast<qlonglong>(combination->modifierFlags));
    return map;
}
