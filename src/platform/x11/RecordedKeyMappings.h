#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// The keys that clients mapped with the core protocol's ChangeKeyboardMapping
// request, read from the requests as the keyboard watcher records them, in
// the server's order among the key events. A typing tool maps a character
// that the layout lacks on a spare key for one press and maps the key back
// right after; the keymap read from the server afterwards no longer knows
// what that press typed, these mappings do.
class RecordedKeyMappings
{
public:
    // What a key gives under a modifier state.
    struct Keysyms {
        // The keysym of the key's level, before any Caps Lock capitalisation.
        quint32 level = 0;
        // The keysym the key types: Caps Lock capitalises where the level doesn't take it.
        quint32 typed = 0;
    };

    // Takes a recorded request (`data`, `length` bytes, in the recorded
    // client's byte order, `swapped` when that is not ours); answers whether
    // it was a ChangeKeyboardMapping request.
    bool take(const unsigned char *data, std::size_t length, bool swapped);

    // What the key gives under the X modifier state (the group in bits
    // 13-14), by the core protocol's rules for a key mapped without XKB;
    // none when no recorded request mapped it.
    std::optional<Keysyms> keysyms(quint32 keyCode, quint32 state) const;

    // Forgets every key: the server's keymap was replaced.
    void clear();

private:
    // The keysyms of each key code as the last request set them; empty when none did.
    std::array<std::vector<quint32>, 256> m_keys;
};
