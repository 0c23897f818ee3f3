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

// The presses and releases that type the keys as a fast typist does, on a
// schedule that never slips: each key pressed its gap after the key before
// and held for its time, so that quick keys overlap; a key still down when
// it is wanted again comes up just before. The modifiers a key needs go down
// just before it and stay down over a run of such keys; they come up once
// the run's keys are up, or just before the next key that must not have
// them, whichever is first. In time order.
std::vector<TimedKeyEvent> keyTimeline(const std::vector<ScriptedKey> &keys, const std::vector<KeyChord> &chords,
                                       const std::function<unsigned(unsigned modifierBit)> &keyForModifier);
