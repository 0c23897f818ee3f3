// A program that reads the clipboard as another program does, on a
// connection other than the one of its window, as programs with a connection
// a thread do. Prints "window <id>" for that window; then for each line on
// standard input, reads the clipboard's text and prints "text <text>", or
// "none" when no answer came.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string readClipboard(Display *display, Window requestor)
{
    const Atom property = XInternAtom(display, "ZS_READ", False);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                      property, requestor, CurrentTime);
    XFlush(display);
    XEvent event;
    bool answered = false;
    for (int tries = 0; tries < 1000 && !answered; ++tries) {
        answered = XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event);
        if (!answered)
            usleep(5000);
    }
    if (!answered || event.xselection.property != property)
        return "none";
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, requestor, property, 0, 1024, True, AnyPropertyType, &type, &format, &items, &left,
                           &data)
        != Success)
        return "none";
    std::string text = "text " + std::string(reinterpret_cast<const char *>(data), items);
    XFree(data);
    return text;
}

} // namespace

int main()
{
    Display *windows = XOpenDisplay(nullptr);
    Display *reads = XOpenDisplay(nullptr);
    if (!windows || !reads)
        return 1;
    const Window window = XCreateSimpleWindow(windows, DefaultRootWindow(windows), 0, 0, 1, 1, 0, 0, 0);
    const Window requestor = XCreateSimpleWindow(reads, DefaultRootWindow(reads), 0, 0, 1, 1, 0, 0, 0);
    XSync(windows, False);
    XSync(reads, False);
    std::printf("window %lu\n", window);
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        std::printf("%s\n", readClipboard(reads, requestor).c_str());
        std::fflush(stdout);
    }
    XCloseDisplay(reads);
    XCloseDisplay(windows);
    return 0;
}
