#pragma once

#include <QtGlobal>

// Key codes and modifier bits in the system's own numbering, the one that
// stored folder shortcuts, key-press macros and files use (Return 36, Tab 48,
// Command bit 20, ...). x11/KeyCodeTable translates them to X11.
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
