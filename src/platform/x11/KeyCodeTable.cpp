#include "platform/x11/KeyCodeTable.h"

#include "platform/VirtualKeyCodes.h"

namespace KeyCodeTable {

namespace {

constexpr auto &kEntries = VirtualKey::keyTable;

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

QList<quint32> modifierKeysyms(quint64 modifierFlags)
{
    QList<quint32> keysyms;
    if (modifierFlags & ModifierFlag::command)
        keysyms.append(Keysym::Control_L);
    if (modifierFlags & ModifierFlag::option)
        keysyms.append(Keysym::Alt_L);
    if (modifierFlags & ModifierFlag::control)
        keysyms.append(Keysym::Super_L);
    if (modifierFlags & ModifierFlag::shift)
        keysyms.append(Keysym::Shift_L);
    return keysyms;
}

bool isModifierKeysym(quint32 keysym)
{
    switch (keysym) {
    case Keysym::Shift_L:
    case Keysym::Shift_R:
    case Keysym::Control_L:
    case Keysym::Control_R:
    case Keysym::Caps_Lock:
    case Keysym::Meta_L:
    case Keysym::Meta_R:
    case Keysym::Alt_L:
    case Keysym::Alt_R:
    case Keysym::Super_L:
    case Keysym::Super_R:
    case Keysym::Hyper_L:
    case Keysym::Hyper_R:
    case Keysym::ISO_Level3_Shift:
    case Keysym::Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace KeyCodeTable
