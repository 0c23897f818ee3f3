#pragma once

#include <array>
#include <optional>

typedef struct _XDisplay Display;
typedef struct _XkbDesc *XkbDescPtr;

// A key to press and the X modifiers (a real modifier mask) to hold with it.
struct KeyChord {
    unsigned keyCode = 0;
    unsigned modifiers = 0;
};

// The keys of the display's current keyboard layout that type characters,
// read once through XKB.
class TypingLayout
{
public:
    explicit TypingLayout(Display *display);
    ~TypingLayout();
    TypingLayout(const TypingLayout &) = delete;
    TypingLayout &operator=(const TypingLayout &) = delete;

    // No XKB on the display: nothing resolves.
    bool isValid() const { return m_keyboard != nullptr; }

    // The key that types the character with the fewest modifiers, none when
    // the layout has no such key.
    std::optional<KeyChord> chordFor(char32_t character) const;
    // A key that holds one modifier (a single bit of a mask), 0 when none does.
    unsigned keyForModifier(unsigned modifierBit) const;

private:
    // The modifiers that select a level of a key, none when no map entry does.
    std::optional<unsigned> modifiersForLevel(unsigned keyCode, unsigned group, unsigned level) const;

    XkbDescPtr m_keyboard = nullptr;
    // A key of each of the eight X modifiers, 0 where none holds it.
    std::array<unsigned, 8> m_modifierKeys = {};
    unsigned m_group = 0;
};
