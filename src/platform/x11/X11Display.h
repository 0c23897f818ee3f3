#pragma once

struct _XDisplay;

// A private Xlib connection to the session's display, for the services that
// talk to the X server outside Qt's own connection. Opening installs an error
// handler that logs instead of ending the process (a window can vanish
// between two requests). Not thread-safe: each owner guards its connection.
namespace X11Display {

// A new connection to $DISPLAY, or nullptr (logged once per caller tag) when
// there is none.
_XDisplay *open(const char *logTag);
void close(_XDisplay *display);

// Whether the display offers an extension ("RECORD", "XTEST").
bool hasExtension(_XDisplay *display, const char *name);

} // namespace X11Display
