/*
 * Reads the typing tool's script, one key per line: gap in ms, hold in ms and a U+ code point.
 * Lines that are blank or whose first word starts with # are skipped. A single malformed line
 * fails the whole script, leaving no keys and an error that names the line.
 */
#include "KeyScript.h"

#include <cmath>
#include <istream>
#include <sstream>

namespace {

// Code points of "U+XXXX": Unicode scalar values only.
bool parseCodePoint(const std::string &word, char32_t &character)
{
    // "U+" plus one to six hex digits, so the value cannot overflow before the range check.
    if (word.size() < 3 || word.size() > 8 || word.compare(0, 2, "U+") != 0)
        return false;
    unsigned long value = 0;
    for (std::size_t i = 2; i < word.size(); ++i) {
        const char digit = word[i];
        int nibble = 0;
        if (digit >= '0' && digit <= '9')
            nibble = digit - '0';
        else if (digit >= 'a' && digit <= 'f')
            nibble = digit - 'a' + 10;
        else if (digit >= 'A' && digit <= 'F')
            nibble = digit - 'A' + 10;
        else
            return false;
        value = value * 16 + static_cast<unsigned long>(nibble);
    }
    // Rejects values beyond U+10FFFF and the surrogate range, so U+D800 and U+110000 both fail.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    character = static_cast<char32_t>(value);
    return true;
}

// Milliseconds: finite, not negative, at most a day.
bool parseMilliseconds(const std::string &word, double &milliseconds)
{
    std::istringstream stream(word);
    stream >> milliseconds;
    // The eof check rejects trailing text, so "12" passes but "12ms" fails.
    return stream && stream.eof() && std::isfinite(milliseconds) && milliseconds >= 0 && milliseconds <= 86400000;
}

} // namespace

KeyScript readKeyScript(std::istream &input)
{
    KeyScript script;
    std::string line;
    // Skipped lines are counted too, so the line number in an error matches the file.
    for (int number = 1; std::getline(input, line); ++number) {
        std::istringstream words(line);
        std::string gap;
        if (!(words >> gap) || gap[0] == '#')
            continue;
        std::string hold;
        std::string character;
        std::string rest;
        ScriptedKey key;
        // Reading a fourth word into rest makes any extra word on the line an error.
        if (!(words >> hold >> character) || words >> rest || !parseMilliseconds(gap, key.gapMs)
            || !parseMilliseconds(hold, key.holdMs) || !parseCodePoint(character, key.character)) {
            script.error = "line " + std::to_string(number) + ": expected \"<gap ms> <hold ms> U+<hex code point>\"";
            script.keys.clear();
            return script;
        }
        script.keys.push_back(key);
    }
    return script;
}
