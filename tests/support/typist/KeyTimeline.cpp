#include "KeyTimeline.h"

#include <algorithm>
#include <map>

namespace {

// How long before a key the steps that prepare it come (a modifier going up
// or down, the same key coming up), at most half the key's gap.
constexpr double kLeadMs = 1;

// Each modifier bit of the mask, lowest first.
template <typename Action> void forEachModifier(unsigned mask, Action action)
{
    for (unsigned bit = 1; bit != 0 && bit <= mask; bit <<= 1) {
        if (mask & bit)
            action(bit);
    }
}

} // namespace

std::vector<TimedKeyEvent> keyTimeline(const std::vector<ScriptedKey> &keys, const std::vector<KeyChord> &chords,
                                       const std::function<unsigned(unsigned modifierBit)> &keyForModifier)
{
    std::vector<TimedKeyEvent> events;
    // Where each key's latest release is in `events`.
    std::map<unsigned, std::size_t> releaseOf;
    unsigned heldModifiers = 0;
    // The latest release of the keys pressed since the held modifiers went down.
    double runReleaseMs = 0;
    double pressMs = 0;
    const auto modifierEvents = [&](unsigned mask, bool press, double atMs) {
        forEachModifier(mask, [&](unsigned bit) { events.push_back({atMs, keyForModifier(bit), press}); });
    };
    for (std::size_t i = 0; i < keys.size() && i < chords.size(); ++i) {
        const KeyChord &chord = chords[i];
        pressMs += keys[i].gapMs;
        const double lead = std::min(kLeadMs, keys[i].gapMs / 2);
        if (const unsigned letGo = heldModifiers & ~chord.modifiers) {
            modifierEvents(letGo, false, std::min(runReleaseMs + lead, pressMs - lead));
            heldModifiers &= ~letGo;
        }
        if (const auto release = releaseOf.find(chord.keyCode); release != releaseOf.end()) {
            TimedKeyEvent &previous = events[release->second];
            previous.atMs = std::min(previous.atMs, pressMs - lead);
        }
        if (const unsigned press = chord.modifiers & ~heldModifiers) {
            modifierEvents(press, true, pressMs - lead / 2);
            heldModifiers |= press;
            runReleaseMs = 0;
        }
        events.push_back({pressMs, chord.keyCode, true});
        events.push_back({pressMs + keys[i].holdMs, chord.keyCode, false});
        releaseOf[chord.keyCode] = events.size() - 1;
        runReleaseMs = std::max(runReleaseMs, pressMs + keys[i].holdMs);
    }
    modifierEvents(heldModifiers, false, std::max(pressMs, runReleaseMs) + kLeadMs);
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedKeyEvent &a, const TimedKeyEvent &b) { return a.atMs < b.atMs; });
    return events;
}
