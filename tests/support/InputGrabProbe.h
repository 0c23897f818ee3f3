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

// Whether another client grabs the key (a keysym's name, "b") on the root
// window without modifiers, as a program that keeps the user's keys from the
// focused window does: keys pressed now go to that client, not to the focus.
inline bool anotherClientGrabsTheKey(const char *keysymName)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    static bool refused;
    refused = false;
    const XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *error) {
        if (error->error_code == BadAccess)
            refused = true;
        return 0;
    });
    const Window root = DefaultRootWindow(display);
    const int keyCode = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    XGrabKey(display, keyCode, 0, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XUngrabKey(display, keyCode, 0, root);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return refused;
}
