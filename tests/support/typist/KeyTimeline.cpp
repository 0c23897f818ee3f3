#include "KeyTimeline.h"

#include <algorithm>
#include <map>

namespace {

// The least time between two steps that must come one after the other: a
// person never presses a key in the same instant as the one it waits for.
constexpr double kStepMs = 1;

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
    std::map<unsigned, double> releasedAt;
    double lastReleaseMs = 0;
    double now = 0;
    unsigned heldModifiers = 0;
    const auto modifierEvents = [&](unsigned mask, bool press, double atMs) {
        forEachModifier(mask, [&](unsigned bit) { events.push_back({atMs, keyForModifier(bit), press}); });
    };
    for (std::size_t i = 0; i < keys.size() && i < chords.size(); ++i) {
        const KeyChord &chord = chords[i];
        now += keys[i].gapMs;
        if (const unsigned letGo = heldModifiers & ~chord.modifiers) {
            now = std::max(now, lastReleaseMs + kStepMs);
            modifierEvents(letGo, false, now);
            heldModifiers &= ~letGo;
            now += kStepMs;
        }
        if (const unsigned press = chord.modifiers & ~heldModifiers) {
            modifierEvents(press, true, now);
            heldModifiers |= press;
            now += kStepMs;
        }
        if (const auto released = releasedAt.find(chord.keyCode); released != releasedAt.end())
            now = std::max(now, released->second + kStepMs);
        const double releaseMs = now + keys[i].holdMs;
        events.push_back({now, chord.keyCode, true});
        events.push_back({releaseMs, chord.keyCode, false});
        releasedAt[chord.keyCode] = releaseMs;
        lastReleaseMs = std::max(lastReleaseMs, releaseMs);
    }
    modifierEvents(heldModifiers, false, std::max(now, lastReleaseMs + kStepMs));
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedKeyEvent &a, const TimedKeyEvent &b) { return a.atMs < b.atMs; });
    return events;
}
