#pragma once

#include <QString>

// Types a text as typing tools do (xdotool type): a character that the
// layout lacks is mapped on a spare key code for its press, and the key code
// is mapped back right after. Unlike xdotool, the key is mapped back only
// once the focused window has read the press (it answered a ping), so the
// window never loses the character by the tool's own haste. A key every
// `intervalMs`, each held for half of it. Runs on a thread of its own while
// the caller's event loop goes on; answers false when a character can't be
// typed or the display can't be used.
bool typeWithSpareKeys(const QString &text, int intervalMs);
