#pragma once

// What the finished text does with the macros the user does not fill in
// (selection, cursor, key press, and a clipboard macro without text).
enum class MacroReplacementMode {
    removeOtherMacros = 0, // replaced by nothing
    labelOtherMacros = 1, // shown as " [Title] "
    keepOtherMacros = 2, // left as macro text for the insertion engine
};
