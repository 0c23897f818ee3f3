#include "platform/x11/FocusedWindowPing.h"

#include <QElapsedTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>

namespace {

// The top-level window of the focus that takes pings: the one with the
// window manager's protocols, found up the tree; None when it doesn't list
// pings among them.
Window pingedWindowOf(Display *display, Window window, Atom ping)
{
    const Window root = DefaultRootWindow(display);
    while (window != None && window != PointerRoot && window != root) {
        Atom *protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
            const bool answers = std::find(protocols, protocols + count, ping) != protocols + count;
            XFree(protocols);
            return answers ? window : None;
        }
        Window rootOfTree = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display, window, &rootOfTree, &parent, &children, &childCount) == 0)
            return None;
        if (children)
            XFree(children);
        window = parent;
    }
    return None;
}

bool isAnswer(const XEvent &event, Atom protocols, Atom ping, long token, Window window)
{
    const XClientMessageEvent &message = event.xclient;
    return event.type == ClientMessage && message.message_type == protocols && message.format == 32
        && static_cast<Atom>(message.data.l[0]) == ping && message.data.l[1] == token
        && static_cast<Window>(message.data.l[2]) == window;
}

} // namespace

bool pingFocusedWindow(Display *display, int timeoutMs, const std::function<void(XEvent &)> &otherEvent)
{
    if (!display)
        return false;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    const Window window = pingedWindowOf(display, focus, ping);
    if (window == None)
        return false;
    // Each ping has a mark of its own: the window manager pings too.
    static long lastToken = 0;
    const long token = ++lastToken;
    // The answer goes to the root window, to those who listen there for
    // changes of its children (GTK) or of itself (Qt).
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = protocols;
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(ping);
    request.xclient.data.l[1] = token;
    request.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &request);
    XFlush(display);

    QElapsedTimer waited;
    waited.start();
    bool answered = false;
    while (!answered) {
        while (!answered && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (isAnswer(event, protocols, ping, token, window))
                answered = true;
            else
                otherEvent(event);
        }
        const qint64 left = timeoutMs - waited.elapsed();
        if (answered || left <= 0)
            break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
    XSelectInput(display, root, NoEventMask);
    return answered;
}
