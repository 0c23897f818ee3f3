#pragma once

#include <X11/Xlib.h>

// Whether another client holds the keyboard and the pointer, as an open
// pop-up menu does; asked without taking either. A grab dated long ago is
// refused as "already grabbed" while another client holds the device and as
// of an invalid time while none does, so it never takes effect (closing the
// connection would end it all the same).
inline bool keyboardAndPointerAreGrabbed()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    constexpr Time longAgo = 1;
    const Window root = DefaultRootWindow(display);
    const bool keyboard
        = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, longAgo) == AlreadyGrabbed;
    const bool pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                      longAgo)
        == AlreadyGrabbed;
    XCloseDisplay(display);
    return keyboard && pointer;
}
