#pragma once

#include <QtGlobal>
#include <qnamespace.h>

#include <array>
#include <optional>

// Virtual key codes and modifier bits: the numbering that stored folder
// shortcuts, key-press macros and snippet files use (Return 36, Tab 48,
// Command bit 20, ...), fixed and independent of the keyboard and of X11. x11/KeyCodeTable translates them to X11.
namespace VirtualKey {
inline constexpr quint16 ansiA = 0;
inline constexpr quint16 ansiC = 8;
inline constexpr quint16 ansiV = 9;
inline constexpr quint16 returnKey = 36;
inline constexpr quint16 tab = 48;
inline constexpr quint16 space = 49;
inline constexpr quint16 deleteKey = 51; // backspace
inline constexpr quint16 escape = 53;
inline constexpr quint16 command = 55;
inline constexpr quint16 shift = 56;
inline constexpr quint16 capsLock = 57;
inline constexpr quint16 option = 58;
inline constexpr quint16 control = 59;
inline constexpr quint16 rightCommand = 54;
inline constexpr quint16 rightShift = 60;
inline constexpr quint16 rightOption = 61;
inline constexpr quint16 rightControl = 62;
inline constexpr quint16 help = 114; // where PC keyboards have Insert
inline constexpr quint16 forwardDelete = 117;
inline constexpr quint16 leftArrow = 123;
inline constexpr quint16 rightArrow = 124;
inline constexpr quint16 downArrow = 125;
inline constexpr quint16 upArrow = 126;
} // namespace VirtualKey

// Modifier bits of a key event's flags.
namespace ModifierFlag {
inline constexpr quint64 capsLock = 1ULL << 16;
inline constexpr quint64 shift = 1ULL << 17;
inline constexpr quint64 control = 1ULL << 18;
inline constexpr quint64 option = 1ULL << 19;
inline constexpr quint64 command = 1ULL << 20;
inline constexpr quint64 numericPad = 1ULL << 21;
inline constexpr quint64 function = 1ULL << 23;
// Command together with the device bit of the left Command key: the flags of
// the paste and copy key presses.
inline constexpr quint64 leftCommandDevice = 1ULL << 3;
inline constexpr quint64 commandWithLeftDevice = command | leftCommandDevice;
// The bits that name a modifier key (device bits and the rest are ignored).
inline constexpr quint64 modifierMask = capsLock | shift | control | option | command;
} // namespace ModifierFlag

// Keysym values as X11/keysymdef.h defines them, for the key table below.
namespace Keysym {
inline constexpr quint32 BackSpace = 0xff08, Tab = 0xff09, Clear = 0xff0b, Return = 0xff0d;
inline constexpr quint32 Escape = 0xff1b, Delete = 0xffff, Home = 0xff50, Left = 0xff51;
inline constexpr quint32 Up = 0xff52, Right = 0xff53, Down = 0xff54, Prior = 0xff55;
inline constexpr quint32 Next = 0xff56, End = 0xff57, Insert = 0xff63, KP_Enter = 0xff8d;
inline constexpr quint32 KP_Multiply = 0xffaa, KP_Add = 0xffab, KP_Subtract = 0xffad;
inline constexpr quint32 KP_Decimal = 0xffae, KP_Divide = 0xffaf, KP_0 = 0xffb0, KP_Equal = 0xffbd;
inline constexpr quint32 F1 = 0xffbe;
inline constexpr quint32 Shift_L = 0xffe1, Shift_R = 0xffe2, Control_L = 0xffe3, Control_R = 0xffe4;
inline constexpr quint32 Caps_Lock = 0xffe5, Meta_L = 0xffe7, Meta_R = 0xffe8, Alt_L = 0xffe9;
inline constexpr quint32 Alt_R = 0xffea, Super_L = 0xffeb, Super_R = 0xffec, Hyper_L = 0xffed;
inline constexpr quint32 Hyper_R = 0xffee, ISO_Level3_Shift = 0xfe03, Mode_switch = 0xff7e;
inline constexpr quint32 XF86AudioLowerVolume = 0x1008ff11, XF86AudioMute = 0x1008ff12;
inline constexpr quint32 XF86AudioRaiseVolume = 0x1008ff13;
constexpr quint32 F(int n)
{
    return F1 + static_cast<quint32>(n - 1);
}
constexpr quint32 KP(int n)
{
    return KP_0 + static_cast<quint32>(n);
}
} // namespace Keysym

namespace VirtualKey {

// The one table of keys: the virtual key code; the X key code of the
// key's position on a standard evdev (pc105) keyboard; the keysym it produces
// unshifted on a US layout; the Qt key a shortcut field names it by
// (Qt::Key_unknown where shortcuts don't name it).
struct KeyEntry {
    quint16 virtualKeyCode;
    quint8 x11KeyCode;
    quint32 keysym;
    Qt::Key qtKey;
};

inline constexpr std::array keyTable{
    KeyEntry{0, 38, 'a', Qt::Key_A},
    KeyEntry{1, 39, 's', Qt::Key_S},
    KeyEntry{2, 40, 'd', Qt::Key_D},
    KeyEntry{3, 41, 'f', Qt::Key_F},
    KeyEntry{4, 43, 'h', Qt::Key_H},
    KeyEntry{5, 42, 'g', Qt::Key_G},
    KeyEntry{6, 52, 'z', Qt::Key_Z},
    KeyEntry{7, 53, 'x', Qt::Key_X},
    KeyEntry{8, 54, 'c', Qt::Key_C},
    KeyEntry{9, 55, 'v', Qt::Key_V},
    KeyEntry{10, 94, '<', Qt::Key_Less},
    KeyEntry{11, 56, 'b', Qt::Key_B},
    KeyEntry{12, 24, 'q', Qt::Key_Q},
    KeyEntry{13, 25, 'w', Qt::Key_W},
    KeyEntry{14, 26, 'e', Qt::Key_E},
    KeyEntry{15, 27, 'r', Qt::Key_R},
    KeyEntry{16, 29, 'y', Qt::Key_Y},
    KeyEntry{17, 28, 't', Qt::Key_T},
    KeyEntry{18, 10, '1', Qt::Key_1},
    KeyEntry{19, 11, '2', Qt::Key_2},
    KeyEntry{20, 12, '3', Qt::Key_3},
    KeyEntry{21, 13, '4', Qt::Key_4},
    KeyEntry{22, 15, '6', Qt::Key_6},
    KeyEntry{23, 14, '5', Qt::Key_5},
    KeyEntry{24, 21, '=', Qt::Key_Equal},
    KeyEntry{25, 18, '9', Qt::Key_9},
    KeyEntry{26, 16, '7', Qt::Key_7},
    KeyEntry{27, 20, '-', Qt::Key_Minus},
    KeyEntry{28, 17, '8', Qt::Key_8},
    KeyEntry{29, 19, '0', Qt::Key_0},
    KeyEntry{30, 35, ']', Qt::Key_BracketRight},
    KeyEntry{31, 32, 'o', Qt::Key_O},
    KeyEntry{32, 30, 'u', Qt::Key_U},
    KeyEntry{33, 34, '[', Qt::Key_BracketLeft},
    KeyEntry{34, 31, 'i', Qt::Key_I},
    KeyEntry{35, 33, 'p', Qt::Key_P},
    KeyEntry{36, 36, Keysym::Return, Qt::Key_Return},
    KeyEntry{37, 46, 'l', Qt::Key_L},
    KeyEntry{38, 44, 'j', Qt::Key_J},
    KeyEntry{39, 48, '\'', Qt::Key_Apostrophe},
    KeyEntry{40, 45, 'k', Qt::Key_K},
    KeyEntry{41, 47, ';', Qt::Key_Semicolon},
    KeyEntry{42, 51, '\\', Qt::Key_Backslash},
    KeyEntry{43, 59, ',', Qt::Key_Comma},
    KeyEntry{44, 61, '/', Qt::Key_Slash},
    KeyEntry{45, 57, 'n', Qt::Key_N},
    KeyEntry{46, 58, 'm', Qt::Key_M},
    KeyEntry{47, 60, '.', Qt::Key_Period},
    KeyEntry{48, 23, Keysym::Tab, Qt::Key_Tab},
    KeyEntry{49, 65, ' ', Qt::Key_Space},
    KeyEntry{50, 49, '`', Qt::Key_QuoteLeft},
    KeyEntry{51, 22, Keysym::BackSpace, Qt::Key_Backspace},
    KeyEntry{53, 9, Keysym::Escape, Qt::Key_Escape},
    KeyEntry{rightCommand, 105, Keysym::Control_R, Qt::Key_unknown},
    KeyEntry{command, 37, Keysym::Control_L, Qt::Key_unknown},
    KeyEntry{shift, 50, Keysym::Shift_L, Qt::Key_unknown},
    KeyEntry{capsLock, 66, Keysym::Caps_Lock, Qt::Key_unknown},
    KeyEntry{option, 64, Keysym::Alt_L, Qt::Key_unknown},
    KeyEntry{control, 133, Keysym::Super_L, Qt::Key_unknown},
    KeyEntry{rightShift, 62, Keysym::Shift_R, Qt::Key_unknown},
    KeyEntry{rightOption, 108, Keysym::Alt_R, Qt::Key_unknown},
    KeyEntry{rightControl, 134, Keysym::Super_R, Qt::Key_unknown},
    KeyEntry{64, 195, Keysym::F(17), Qt::Key_F17},
    KeyEntry{65, 91, Keysym::KP_Decimal, Qt::Key_Period},
    KeyEntry{67, 63, Keysym::KP_Multiply, Qt::Key_Asterisk},
    KeyEntry{69, 86, Keysym::KP_Add, Qt::Key_Plus},
    KeyEntry{71, 77, Keysym::Clear, Qt::Key_Clear},
    KeyEntry{72, 123, Keysym::XF86AudioRaiseVolume, Qt::Key_unknown},
    KeyEntry{73, 122, Keysym::XF86AudioLowerVolume, Qt::Key_unknown},
    KeyEntry{74, 121, Keysym::XF86AudioMute, Qt::Key_unknown},
    KeyEntry{75, 106, Keysym::KP_Divide, Qt::Key_Slash},
    KeyEntry{76, 104, Keysym::KP_Enter, Qt::Key_Enter},
    KeyEntry{78, 82, Keysym::KP_Subtract, Qt::Key_Minus},
    KeyEntry{79, 196, Keysym::F(18), Qt::Key_F18},
    KeyEntry{80, 197, Keysym::F(19), Qt::Key_F19},
    KeyEntry{81, 125, Keysym::KP_Equal, Qt::Key_Equal},
    KeyEntry{82, 90, Keysym::KP(0), Qt::Key_0},
    KeyEntry{83, 87, Keysym::KP(1), Qt::Key_1},
    KeyEntry{84, 88, Keysym::KP(2), Qt::Key_2},
    KeyEntry{85, 89, Keysym::KP(3), Qt::Key_3},
    KeyEntry{86, 83, Keysym::KP(4), Qt::Key_4},
    KeyEntry{87, 84, Keysym::KP(5), Qt::Key_5},
    KeyEntry{88, 85, Keysym::KP(6), Qt::Key_6},
    KeyEntry{89, 79, Keysym::KP(7), Qt::Key_7},
    KeyEntry{90, 198, Keysym::F(20), Qt::Key_F20},
    KeyEntry{91, 80, Keysym::KP(8), Qt::Key_8},
    KeyEntry{92, 81, Keysym::KP(9), Qt::Key_9},
    KeyEntry{96, 71, Keysym::F(5), Qt::Key_F5},
    KeyEntry{97, 72, Keysym::F(6), Qt::Key_F6},
    KeyEntry{98, 73, Keysym::F(7), Qt::Key_F7},
    KeyEntry{99, 69, Keysym::F(3), Qt::Key_F3},
    KeyEntry{100, 74, Keysym::F(8), Qt::Key_F8},
    KeyEntry{101, 75, Keysym::F(9), Qt::Key_F9},
    KeyEntry{103, 95, Keysym::F(11), Qt::Key_F11},
    KeyEntry{105, 191, Keysym::F(13), Qt::Key_F13},
    KeyEntry{106, 194, Keysym::F(16), Qt::Key_F16},
    KeyEntry{107, 192, Keysym::F(14), Qt::Key_F14},
    KeyEntry{109, 76, Keysym::F(10), Qt::Key_F10},
    KeyEntry{111, 96, Keysym::F(12), Qt::Key_F12},
    KeyEntry{113, 193, Keysym::F(15), Qt::Key_F15},
    KeyEntry{114, 118, Keysym::Insert, Qt::Key_Insert},
    KeyEntry{115, 110, Keysym::Home, Qt::Key_Home},
    KeyEntry{116, 112, Keysym::Prior, Qt::Key_PageUp},
    KeyEntry{117, 119, Keysym::Delete, Qt::Key_Delete},
    KeyEntry{118, 70, Keysym::F(4), Qt::Key_F4},
    KeyEntry{119, 115, Keysym::End, Qt::Key_End},
    KeyEntry{120, 68, Keysym::F(2), Qt::Key_F2},
    KeyEntry{121, 117, Keysym::Next, Qt::Key_PageDown},
    KeyEntry{122, 67, Keysym::F(1), Qt::Key_F1},
    KeyEntry{123, 113, Keysym::Left, Qt::Key_Left},
    KeyEntry{124, 114, Keysym::Right, Qt::Key_Right},
    KeyEntry{125, 116, Keysym::Down, Qt::Key_Down},
    KeyEntry{126, 111, Keysym::Up, Qt::Key_Up},
};

// The Qt key a shortcut field names the key by; none where it names none.
constexpr std::optional<Qt::Key> qtKey(quint16 virtualKeyCode)
{
    for (const KeyEntry &entry : keyTable) {
        if (entry.virtualKeyCode == virtualKeyCode)
            return entry.qtKey == Qt::Key_unknown ? std::nullopt : std::optional<Qt::Key>(entry.qtKey);
    }
    return std::nullopt;
}

// The key a Qt key names; the main keyboard's key where the keypad has one too.
constexpr std::optional<quint16> forQtKey(int key)
{
    for (const KeyEntry &entry : keyTable) {
        if (entry.qtKey != Qt::Key_unknown && entry.qtKey == key)
            return entry.virtualKeyCode;
    }
    return std::nullopt;
}

} // namespace VirtualKey

namespace X11Modifier {

// The bits of an X modifier state (ShiftMask, LockMask, ControlMask, Mod1Mask,
// Mod2Mask, Mod4Mask), as KeyEvent::nativeModifiers carries them.
inline constexpr unsigned shift = 1U << 0;
inline constexpr unsigned lock = 1U << 1;
inline constexpr unsigned control = 1U << 2;
inline constexpr unsigned mod1 = 1U << 3; // Alt
inline constexpr unsigned mod2 = 1U << 4; // NumLock
inline constexpr unsigned mod4 = 1U << 6; // Super

// Command is Ctrl, Option is Alt, Control is Super.
constexpr unsigned fromFlags(quint64 modifierFlags)
{
    unsigned mask = 0;
    if (modifierFlags & ModifierFlag::shift)
        mask |= shift;
    if (modifierFlags & ModifierFlag::capsLock)
        mask |= lock;
    if (modifierFlags & ModifierFlag::command)
        mask |= control;
    if (modifierFlags & ModifierFlag::option)
        mask |= mod1;
    if (modifierFlags & ModifierFlag::control)
        mask |= mod4;
    return mask;
}

constexpr quint64 toFlags(unsigned state)
{
    quint64 flags = 0;
    if (state & shift)
        flags |= ModifierFlag::shift;
    if (state & lock)
        flags |= ModifierFlag::capsLock;
    if (state & control)
        flags |= ModifierFlag::command;
    if (state & mod1)
        flags |= ModifierFlag::option;
    if (state & mod4)
        flags |= ModifierFlag::control;
    return flags;
}

} // namespace X11Modifier

namespace ModifierFlag {

// Qt's modifiers and ours: Ctrl is Command, Alt is Option, Super (Meta) is
// Control, Shift is Shift.
constexpr Qt::KeyboardModifiers qtModifiers(quint64 flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & command)
        modifiers |= Qt::ControlModifier;
    if (flags & option)
        modifiers |= Qt::AltModifier;
    if (flags & control)
        modifiers |= Qt::MetaModifier;
    if (flags & shift)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

constexpr quint64 fromQtModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags |= command;
    if (modifiers & Qt::AltModifier)
        flags |= option;
    if (modifiers & Qt::MetaModifier)
        flags |= control;
    if (modifiers & Qt::ShiftModifier)
        flags |= shift;
    return flags;
}

} // namespace ModifierFlag
