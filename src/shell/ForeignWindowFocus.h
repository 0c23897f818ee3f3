#pragma once

#include <QtGlobal>

// The window of another application that had the focus before one of ours
// was shown, so that hiding ours gives the focus back to it. X11 only
// (_NET_ACTIVE_WINDOW); elsewhere both calls do nothing.
namespace ForeignWindowFocus {

// The X window that is active now, or 0.
quint64 activeWindow();
// Asks the window manager to activate `window`; 0 does nothing.
void activate(quint64 window);

} // namespace ForeignWindowFocus
