/*
 * Talks to the X server through Qt's own X11 connection: activeWindow reads the root window's
 * _NET_ACTIVE_WINDOW property, and activate sends the window manager a _NET_ACTIVE_WINDOW client
 * message naming a window.
 */
#include "shell/ForeignWindowFocus.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ForeignWindowFocus {
namespace {

Display *display()
{
    // Null when Qt runs on another platform or no QGuiApplication exists, which makes both calls
    // return early.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

quint64 activeWindow()
{
    Display *connection = display();
    if (!connection)
        return 0;
    const Atom activeAtom = XInternAtom(connection, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // Reads one item at offset 0 without deleting the property; any other status, type size or
    // count leaves the result 0.
    const int status = XGetWindowProperty(connection, DefaultRootWindow(connection), activeAtom, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    quint64 window = 0;
    if (status == Success && data && count == 1 && format == 32)
        window = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return window;
}

void activate(quint64 window)
{
    Display *connection = display();
    if (!connection || window == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(connection, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // Source 2: a pager-like request, which window managers honour without focus-stealing checks.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root window, where the window manager listens through the substructure masks.
    XSendEvent(connection, DefaultRootWindow(connection), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(connection);
}

} // namespace ForeignWindowFocus
