#include "platform/x11/KeyCodeTable.h"

#include "platform/VirtualKeyCodes.h"

#include <array>

namespace KeyCodeTable {

namespace {

// Keysym values as X11/keysymdef.h defines them.
constexpr quint32 XK_BackSpace = 0xff08, XK_Tab = 0xff09, XK_Clear = 0xff0b, XK_Return = 0xff0d;
constexpr quint32 XK_Escape = 0xff1b, XK_Delete = 0xffff, XK_Home = 0xff50, XK_Left = 0xff51;
constexpr quint32 XK_Up = 0xff52, XK_Right = 0xff53, XK_Down = 0xff54, XK_Prior = 0xff55;
constexpr quint32 XK_Next = 0xff56, XK_End = 0xff57, XK_Help = 0xff6a, XK_KP_Enter = 0xff8d;
constexpr quint32 XK_KP_Multiply = 0xffaa, XK_KP_Add = 0xffab, XK_KP_Subtract = 0xffad;
constexpr quint32 XK_KP_Decimal = 0xffae, XK_KP_Divide = 0xffaf, XK_KP_0 = 0xffb0, XK_KP_Equal = 0xffbd;
constexpr quint32 XK_F1 = 0xffbe;
constexpr quint32 XK_Shift_L = 0xffe1, XK_Shift_R = 0xffe2, XK_Control_L = 0xffe3, XK_Control_R = 0xffe4;
constexpr quint32 XK_Caps_Lock = 0xffe5, XK_Meta_L = 0xffe7, XK_Meta_R = 0xffe8, XK_Alt_L = 0xffe9;
constexpr quint32 XK_Alt_R = 0xffea, XK_Super_L = 0xffeb, XK_Super_R = 0xffec, XK_Hyper_L = 0xffed;
constexpr quint32 XK_Hyper_R = 0xffee, XK_ISO_Level3_Shift = 0xfe03, XK_Mode_switch = 0xff7e;
constexpr quint32 XF86AudioLowerVolume = 0x1008ff11, XF86AudioMute = 0x1008ff12;
constexpr quint32 XF86AudioRaiseVolume = 0x1008ff13;

constexpr quint32 F(int n) { return XK_F1 + static_cast<quint32>(n - 1); }
constexpr quint32 KP(int n) { return XK_KP_0 + static_cast<quint32>(n); }

constexpr std::array kEntries{
    Entry{0, 38, 'a'},   Entry{1, 39, 's'},   Entry{2, 40, 'd'},   Entry{3, 41, 'f'},
    Entry{4, 43, 'h'},   Entry{5, 42, 'g'},   Entry{6, 52, 'z'},   Entry{7, 53, 'x'},
    Entry{8, 54, 'c'},   Entry{9, 55, 'v'},   Entry{10, 94, '<'},  Entry{11, 56, 'b'},
    Entry{12, 24, 'q'},  Entry{13, 25, 'w'},  Entry{14, 26, 'e'},  Entry{15, 27, 'r'},
    Entry{16, 29, 'y'},  Entry{17, 28, 't'},  Entry{18, 10, '1'},  Entry{19, 11, '2'},
    Entry{20, 12, '3'},  Entry{21, 13, '4'},  Entry{22, 15, '6'},  Entry{23, 14, '5'},
    Entry{24, 21, '='},  Entry{25, 18, '9'},  Entry{26, 16, '7'},  Entry{27, 20, '-'},
    Entry{28, 17, '8'},  Entry{29, 19, '0'},  Entry{30, 35, ']'},  Entry{31, 32, 'o'},
    Entry{32, 30, 'u'},  Entry{33, 34, '['},  Entry{34, 31, 'i'},  Entry{35, 33, 'p'},
    Entry{36, 36, XK_Return}, Entry{37, 46, 'l'}, Entry{38, 44, 'j'}, Entry{39, 48, '\''},
    Entry{40, 45, 'k'},  Entry{41, 47, ';'},  Entry{42, 51, '\\'}, Entry{43, 59, ','},
    Entry{44, 61, '/'},  Entry{45, 57, 'n'},  Entry{46, 58, 'm'},  Entry{47, 60, '.'},
    Entry{48, 23, XK_Tab}, Entry{49, 65, ' '}, Entry{50, 49, '`'}, Entry{51, 22, XK_BackSpace},
    Entry{53, 9, XK_Escape},
    Entry{VirtualKey::rightCommand, 105, XK_Control_R}, Entry{VirtualKey::command, 37, XK_Control_L},
    Entry{VirtualKey::shift, 50, XK_Shift_L},           Entry{VirtualKey::capsLock, 66, XK_Caps_Lock},
    Entry{VirtualKey::option, 64, XK_Alt_L},            Entry{VirtualKey::control, 133, XK_Super_L},
    Entry{VirtualKey::rightShift, 62, XK_Shift_R},      Entry{VirtualKey::rightOption, 108, XK_Alt_R},
    Entry{VirtualKey::rightControl, 134, XK_Super_R},
    Entry{64, 195, F(17)}, Entry{65, 91, XK_KP_Decimal}, Entry{67, 63, XK_KP_Multiply},
    Entry{69, 86, XK_KP_Add}, Entry{71, 77, XK_Clear},
    Entry{72, 123, XF86AudioRaiseVolume}, Entry{73, 122, XF86AudioLowerVolume}, Entry{74, 121, XF86AudioMute},
    Entry{75, 106, XK_KP_Divide}, Entry{76, 104, XK_KP_Enter}, Entry{78, 82, XK_KP_Subtract},
    Entry{79, 196, F(18)}, Entry{80, 197, F(19)}, Entry{81, 125, XK_KP_Equal},
    Entry{82, 90, KP(0)}, Entry{83, 87, KP(1)}, Entry{84, 88, KP(2)}, Entry{85, 89, KP(3)},
    Entry{86, 83, KP(4)}, Entry{87, 84, KP(5)}, Entry{88, 85, KP(6)}, Entry{89, 79, KP(7)},
    Entry{90, 198, F(20)}, Entry{91, 80, KP(8)}, Entry{92, 81, KP(9)},
    Entry{96, 71, F(5)}, Entry{97, 72, F(6)}, Entry{98, 73, F(7)}, Entry{99, 69, F(3)},
    Entry{100, 74, F(8)}, Entry{101, 75, F(9)}, Entry{103, 95, F(11)}, Entry{105, 191, F(13)},
    Entry{106, 194, F(16)}, Entry{107, 192, F(14)}, Entry{109, 76, F(10)}, Entry{111, 96, F(12)},
    Entry{113, 193, F(15)}, Entry{114, 146, XK_Help}, Entry{115, 110, XK_Home}, Entry{116, 112, XK_Prior},
    Entry{117, 119, XK_Delete}, Entry{118, 70, F(4)}, Entry{119, 115, XK_End}, Entry{120, 68, F(2)},
    Entry{121, 117, XK_Next}, Entry{122, 67, F(1)}, Entry{123, 113, XK_Left}, Entry{124, 114, XK_Right},
    Entry{125, 116, XK_Down}, Entry{126, 111, XK_Up},
};

const Entry *findByVirtualKey(quint16 virtualKeyCode)
{
    for (const Entry &entry : kEntries) {
        if (entry.virtualKeyCode == virtualKeyCode)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::span<const Entry> entries()
{
    return kEntries;
}

std::optional<quint32> keysymForVirtualKey(quint16 virtualKeyCode)
{
    if (const Entry *entry = findByVirtualKey(virtualKeyCode))
        return entry->keysym;
    return std::nullopt;
}

std::optional<quint8> fallbackX11KeyCode(quint16 virtualKeyCode)
{
    if (const Entry *entry = findByVirtualKey(virtualKeyCode))
        return entry->x11KeyCode;
    return std::nullopt;
}

std::optional<quint16> virtualKeyForX11KeyCode(quint8 x11KeyCode)
{
    for (const Entry &entry : kEntries) {
        if (entry.x11KeyCode == x11KeyCode)
            return entry.virtualKeyCode;
    }
    return std::nullopt;
}

std::optional<quint16> virtualKeyForKeysym(quint32 keysym)
{
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    for (const Entry &entry : kEntries) {
        if (entry.keysym == keysym)
            return entry.virtualKeyCode;
    }
    return std::nullopt;
}

unsigned x11ModifierMask(quint64 modifierFlags)
{
    unsigned mask = 0;
    if (modifierFlags & ModifierFlag::shift)
        mask |= x11ShiftMask;
    if (modifierFlags & ModifierFlag::capsLock)
        mask |= x11LockMask;
    if (modifierFlags & ModifierFlag::command)
        mask |= x11ControlMask;
    if (modifierFlags & ModifierFlag::option)
        mask |= x11Mod1Mask;
    if (modifierFlags & ModifierFlag::control)
        mask |= x11Mod4Mask;
    return mask;
}

quint64 modifierFlagsFromX11State(unsigned state)
{
    quint64 flags = 0;
    if (state & x11ShiftMask)
        flags |= ModifierFlag::shift;
    if (state & x11LockMask)
        flags |= ModifierFlag::capsLock;
    if (state & x11ControlMask)
        flags |= ModifierFlag::command;
    if (state & x11Mod1Mask)
        flags |= ModifierFlag::option;
    if (state & x11Mod4Mask)
        flags |= ModifierFlag::control;
    return flags;
}

QList<quint32> modifierKeysyms(quint64 modifierFlags)
{
    QList<quint32> keysyms;
    if (modifierFlags & ModifierFlag::command)
        keysyms.append(XK_Control_L);
    if (modifierFlags & ModifierFlag::option)
        keysyms.append(XK_Alt_L);
    if (modifierFlags & ModifierFlag::control)
        keysyms.append(XK_Super_L);
    if (modifierFlags & ModifierFlag::shift)
        keysyms.append(XK_Shift_L);
    return keysyms;
}

bool isModifierKeysym(quint32 keysym)
{
    switch (keysym) {
    case XK_Shift_L: case XK_Shift_R: case XK_Control_L: case XK_Control_R:
    case XK_Caps_Lock: case XK_Meta_L: case XK_Meta_R: case XK_Alt_L: case XK_Alt_R:
    case XK_Super_L: case XK_Super_R: case XK_Hyper_L: case XK_Hyper_R:
    case XK_ISO_Level3_Shift: case XK_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace KeyCodeTable
