#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// One key of a typing script: the character it types, the time from the
// press of the key before (or from the start), and how long it is held.
struct ScriptedKey {
    char32_t character = 0;
    double gapMs = 0;
    double holdMs = 0;
};

struct KeyScript {
    std::vector<ScriptedKey> keys;
    // Empty when every line was read; else what is wrong and on which line.
    std::string error;
};

// Reads a script: one key a line, "<gap ms> <hold ms> U+<hex code point>";
// blank lines and lines that start with '#' are skipped.
KeyScript readKeyScript(std::istream &input);
