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

// Makes a connection whose server goes away unusable instead of ending the
// process: Xlib would call exit() from whichever thread met the lost
// connection first, and again from every destructor that closes a
// connection during that exit, which crashed the application as it ended.
// It ends once, through Qt's own connection, on the main thread. A failed
// request is logged and the caller goes on. Every connection opened outside
// open() is given to this too.
void outliveLostServer(_XDisplay *display);

// Whether the display offers an extension ("RECORD", "XTEST").
bool hasExtension(_XDisplay *display, const char *name);

} // namespace X11Display
