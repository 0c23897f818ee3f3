/*
 * Maps native key codes to text for the fake layout and builds the key-down events that tests feed
 * in. A lookup first checks the overrides set by `setKeyText`, then the fixed table of named keys.
 * Failing both, it applies the rule that a code at or above kCharacterKeyBase is that base plus a
 * code point. The FakeKeys builders give their events native codes under the same table and rule,
 * so the layout can read them back.
 */
#include "platform/fake/FakeKeyboardLayout.h"

#include "platform/VirtualKeyCodes.h"

namespace {

// One named key: its system code, its native code and the text it types, where empty text means it
// types none.
struct SpecialKey {
    quint16 keyCode;
    quint32 nativeKeyCode;
    const char *text;
};

// Native codes as on a PC keyboard under X11.
constexpr SpecialKey kSpecialKeys[] = {
    {FakeKeys::kReturn, 36, "\r"},   {FakeKeys::kTab, 23, "\t"},       {FakeKeys::kSpace, 65, " "},
    {FakeKeys::kDelete, 22, "\b"},   {FakeKeys::kEscape, 9, "\x1b"},   {FakeKeys::kForwardDelete, 119, "\x7f"},
    {FakeKeys::kLeftArrow, 113, ""}, {FakeKeys::kRightArrow, 114, ""}, {FakeKeys::kDownArrow, 116, ""},
    {FakeKeys::kUpArrow, 111, ""},
};

} // namespace

std::optional<QString> FakeKeyboardLayout::characters(quint32 nativeKeyCode, quint32 nativeModifiers) const
{
    // An override wins even when it holds nullopt, so a key made to give no text stays silent.
    if (m_overrides.contains(nativeKeyCode))
        return m_overrides.value(nativeKeyCode);
    for (const SpecialKey &key : kSpecialKeys) {
        if (key.nativeKeyCode == nativeKeyCode)
            return *key.text ? std::optional<QString>(QString::fromLatin1(key.text)) : std::nullopt;
    }
    // Codes below the base that are not in the table type nothing.
    if (nativeKeyCode < kCharacterKeyBase)
        return std::nullopt;
    // For kCharacterKeyBase plus the code point of "a" this gives "a", and "A" once Shift or Lock
    // is in the native modifiers.
    const char32_t codePoint = nativeKeyCode - kCharacterKeyBase;
    QString text = QString::fromUcs4(&codePoint, 1);
    if (nativeModifiers & (kShiftMask | kLockMask))
        text = text.toUpper();
    return text;
}

std::optional<quint32> FakeKeyboardLayout::nativeKeyCode(const QString &keysymName) const
{
    // Only a one-character name maps, by the same base rule; longer keysym names answer nullopt.
    if (keysymName.size() == 1)
        return keysymName.at(0).unicode() + kCharacterKeyBase;
    return std::nullopt;
}

void FakeKeyboardLayout::setKeyText(quint32 nativeKeyCode, const std::optional<QString> &text)
{
    // Inserting replaces any earlier override for the same code.
    m_overrides.insert(nativeKeyCode, text);
}

namespace FakeKeys {

KeyEvent character(QChar character, quint64 modifierFlags)
{
    KeyEvent event;
    event.keyCode = kSomeLetter;
    // The native code comes from the lower-case form, with Shift added for upper case: "A" gets
    // the native code of "a" plus the Shift flag.
    const QChar base = character.toLower();
    if (character != base)
        modifierFlags |= ModifierFlag::shift;
    event.modifierFlags = modifierFlags;
    event.nativeKeyCode = base.unicode() + FakeKeyboardLayout::kCharacterKeyBase;
    event.nativeModifiers = X11Modifier::fromFlags(modifierFlags);
    // Shift or Caps Lock upper-cases the text, as `characters` does for the native code.
    event.characters
        = (modifierFlags & (ModifierFlag::shift | ModifierFlag::capsLock)) ? QString(base.toUpper()) : QString(base);
    // Space is rebuilt as the named key with the same modifiers, so it takes the table's native
    // code and text in place of the character rule.
    if (character == QLatin1Char(' ')) {
        event = special(kSpace, modifierFlags);
    }
    return event;
}

QList<KeyEvent> text(const QString &text)
{
    QList<KeyEvent> events;
    for (QChar c : text)
        events.append(character(c));
    return events;
}

KeyEvent special(quint16 keyCode, quint64 modifierFlags)
{
    KeyEvent event;
    event.keyCode = keyCode;
    event.modifierFlags = modifierFlags;
    event.nativeModifiers = X11Modifier::fromFlags(modifierFlags);
    // A code missing from the table keeps the event's default native code and text.
    for (const SpecialKey &key : kSpecialKeys) {
        if (key.keyCode == keyCode) {
            event.nativeKeyCode = key.nativeKeyCode;
            event.characters = QString::fromLatin1(key.text);
        }
    }
    // Space is the only named key treated as a character rather than a special key.
    event.isSpecialKey = keyCode != kSpace;
    return event;
}

KeyEvent withCommand(KeyEvent event)
{
    event.modifierFlags |= ModifierFlag::command;
    // Command is added as the Control bit in the native modifiers.
    event.nativeModifiers |= FakeKeyboardLayout::kControlMask;
    return event;
}

} // namespace FakeKeys
