#pragma once

#include "KeyScript.h"
#include "TypingLayout.h"

#include <functional>
#include <vector>

// A press or release of a key, in ms from the start.
struct TimedKeyEvent {
    double atMs = 0;
    unsigned keyCode = 0;
    bool press = false;
};

// The presses and releases that type the keys as a person types them: each
// key pressed a gap after the one before and held for its time, so that
// quick keys overlap; a key pressed again only after its release; the
// modifiers a key needs pressed just before it and held over a run of such
// keys, let go only once the run's keys are up, and before the next key that
// must not have them. Where a key has to wait, the keys after it move with
// it. In time order.
std::vector<TimedKeyEvent> keyTimeline(const std::vector<ScriptedKey> &keys, const std::vector<KeyChord> &chords,
                                       const std::function<unsigned(unsigned modifierBit)> &keyForModifier);
