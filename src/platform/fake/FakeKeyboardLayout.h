#pragma once

#include "platform/EventTap.h"
#include "platform/KeyboardLayout.h"
#include "platform/VirtualKeyCodes.h"

#include <QHash>

// A keyboard layout where every character has a key of its own: the native
// key code of a character is its code point plus kCharacterKeyBase, and Shift
// or Caps Lock (native bits 0 and 1) upper-case it. Named keys have fixed codes.
class FakeKeyboardLayout : public KeyboardLayout
{
    Q_OBJECT

public:
    static constexpr quint32 kCharacterKeyBase = 0x10000;
    static constexpr quint32 kShiftMask = X11Modifier::shift;
    static constexpr quint32 kLockMask = X11Modifier::lock;
    static constexpr quint32 kControlMask = X11Modifier::control;

    using KeyboardLayout::KeyboardLayout;

    std::optional<QString> characters(quint32 nativeKeyCode, quint32 nativeModifiers) const override;
    std::optional<quint32> nativeKeyCode(const QString &keysymName) const override;

    // Makes a key give no text (as a dead key does), or other text than its own.
    void setKeyText(quint32 nativeKeyCode, const std::optional<QString> &text);
    void announceLayoutChange() { Q_EMIT layoutChanged(); }

private:
    QHash<quint32, std::optional<QString>> m_overrides;
};

// Key-down events as the X11 tap builds them, for a FakeKeyboardLayout.
namespace FakeKeys {

// The keys the monitor treats specially (VirtualKeyCodes.h).
inline constexpr quint16 kReturn = VirtualKey::returnKey;
inline constexpr quint16 kTab = VirtualKey::tab;
inline constexpr quint16 kSpace = VirtualKey::space;
inline constexpr quint16 kDelete = VirtualKey::deleteKey;
inline constexpr quint16 kEscape = VirtualKey::escape;
inline constexpr quint16 kForwardDelete = VirtualKey::forwardDelete;
inline constexpr quint16 kLeftArrow = VirtualKey::leftArrow;
inline constexpr quint16 kRightArrow = VirtualKey::rightArrow;
inline constexpr quint16 kDownArrow = VirtualKey::downArrow;
inline constexpr quint16 kUpArrow = VirtualKey::upArrow;
// A letter key in the system's numbering; the monitor never looks at it.
inline constexpr quint16 kSomeLetter = VirtualKey::ansiA;

// A key that types `character` (one character); Shift when it is upper-case.
KeyEvent character(QChar character, quint64 modifierFlags = 0);
// One key-down per character of `text`.
QList<KeyEvent> text(const QString &text);
// Return, Tab, Space, Delete, arrows, ...: by system key code.
KeyEvent special(quint16 keyCode, quint64 modifierFlags = 0);
// The same key with Ctrl (Command) held.
KeyEvent withCommand(KeyEvent event);

} // namespace FakeKeys
