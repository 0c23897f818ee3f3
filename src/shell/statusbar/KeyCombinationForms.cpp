/*
 * Converts between Qt key combinations and a stored shortcut form, made of a virtual key code plus
 * modifier flags, by way of X11 keysyms and the platform key table. It also decides which
 * combinations may be used, and it reads and writes the settings value. Qt's Ctrl, Alt, Meta and
 * Shift map to the command, option, control and shift flags and back again, so a round trip keeps
 * them.
 */
#include "shell/statusbar/KeyCombinationForms.h"

#include "platform/VirtualKeyCodes.h"
#include "platform/x11/KeyCodeTable.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QVariantMap>

#include <array>
#include <utility>

namespace {

constexpr quint32 keysymF1 = 0xffbe;
// F1 through F20 are treated as a contiguous run of keysyms starting at keysymF1, in both
// directions.
constexpr int functionKeyCount = 20;

// Qt keys that are not characters, with their keysyms.
constexpr std::array<std::pair<int, quint32>, 16> specialKeys{{
    {Qt::Key_Return, 0xff0d},
    {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Tab, 0xff09},
    {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Escape, 0xff1b},
    {Qt::Key_Delete, 0xffff},
    {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},
    {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},
    {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},
    {Qt::Key_Down, 0xff54},
    {Qt::Key_Help, 0xff6a},
    {Qt::Key_Clear, 0xff0b},
}};

std::optional<quint32> keysymForQtKey(int key)
{
    // Function keys are checked first: for example, Qt::Key_F3 gives keysymF1 + 2.
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + functionKeyCount)
        return keysymF1 + static_cast<quint32>(key - Qt::Key_F1);
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return static_cast<quint32>(QChar(key).toLower().unicode());
    for (const auto &[qtKey, keysym] : specialKeys) {
        if (qtKey == key)
            return keysym;
    }
    // Any other key has no keysym and cannot be recorded.
    return std::nullopt;
}

int qtKeyForKeysym(quint32 keysym)
{
    if (keysym >= keysymF1 && keysym < keysymF1 + functionKeyCount)
        return Qt::Key_F1 + static_cast<int>(keysym - keysymF1);
    if (keysym >= 0x20 && keysym <= 0x7e)
        return QChar(static_cast<char16_t>(keysym)).toUpper().unicode();
    for (const auto &[qtKey, special] : specialKeys) {
        if (special == keysym)
            return qtKey;
    }
    return Qt::Key_unknown;
}

bool isFunctionKey(quint16 virtualKeyCode)
{
    const auto keysym = KeyCodeTable::keysymForVirtualKey(virtualKeyCode);
    // The answer is judged by keysym, so it follows the key table's mapping of the virtual key; a
    // code with no mapping is not a function key.
    return keysym && *keysym >= keysymF1 && *keysym < keysymF1 + functionKeyCount;
}

} // namespace

std::optional<KeyShortcut> keyCombinationFromQt(QKeyCombination combination)
{
    const auto keysym = keysymForQtKey(combination.key());
    // A bare modifier press, such as Shift while recording, yields no shortcut, and neither does a
    // key without a keysym.
    if (!keysym || KeyCodeTable::isModifierKeysym(*keysym))
        return std::nullopt;
    const auto virtualKey = KeyCodeTable::virtualKeyForKeysym(*keysym);
    // A key that the keyboard table has no code for cannot be stored.
    if (!virtualKey)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    quint64 flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlag::command;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlag::option;
    if (modifiers & Qt::MetaModifier)
        flags |= ModifierFlag::control;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlag::shift;
    return KeyShortcut{*virtualKey, flags};
}

QKeyCombination qtKeyCombination(const KeyShortcut &combination)
{
    const auto keysym = KeyCodeTable::keysymForVirtualKey(combination.keyCode);
    // A code with no mapping still yields a combination: Qt::Key_unknown with its modifiers kept.
    const int key = keysym ? qtKeyForKeysym(*keysym) : Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    if (combination.modifierFlags & ModifierFlag::command)
        modifiers |= Qt::ControlModifier;
    if (combination.modifierFlags & ModifierFlag::option)
        modifiers |= Qt::AltModifier;
    if (combination.modifierFlags & ModifierFlag::control)
        modifiers |= Qt::MetaModifier;
    if (combination.modifierFlags & ModifierFlag::shift)
        modifiers |= Qt::ShiftModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

QString displayText(const KeyShortcut &combination)
{
    return QKeySequence(qtKeyCombination(combination)).toString(QKeySequence::NativeText);
}

std::optional<QString> shortcutRefusal(const KeyShortcut &combination)
{
    // F1 to F20 are accepted with no modifier at all.
    if (isFunctionKey(combination.keyCode))
        return std::nullopt;
    const quint64 flags = combination.modifierFlags;
    if (flags & (ModifierFlag::command | ModifierFlag::control | ModifierFlag::option))
        return std::nullopt;
    // Only Shift is set at this point: Shift+A is refused with this message, while Ctrl+Shift+A
    // was already accepted above.
    if (flags & ModifierFlag::shift)
        return QCoreApplication::translate("ShortcutRecorder",
                                           "Shift alone is not enough: add Ctrl, Alt or Super to the shortcut.");
    // This case is an ordinary key with no modifier, such as plain A.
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
    // A value that is not a map, a missing entry, or a key code outside 0…0xffff yields no
    // shortcut, so the cast below cannot truncate.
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
