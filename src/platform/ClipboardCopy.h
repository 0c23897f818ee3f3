#pragma once

#include "platform/Clipboard.h"

#include <functional>
#include <optional>

// A copy of the clipboard's content kept as it changes, so that a program
// that needs the content at a given moment doesn't wait for its owner then.
class ClipboardCopy
{
public:
    virtual ~ClipboardCopy() = default;

    // Calls `done` on the GUI thread with the content as it is now: at once
    // when the copy is complete and nothing changed since, else once the
    // reading in progress (started afresh on every change) has ended. None
    // when the clipboard must be read directly instead (this program owns it,
    // or its content can't be copied the way a direct read gives it).
    virtual void whenCurrent(std::function<void(std::optional<ClipboardContent>)> done) = 0;
};
