#include "platform/x11/X11Display.h"

#include "platform/Log.h"

#include <X11/Xlib.h>

#include <mutex>

namespace X11Display {

namespace {

int logAndContinue(Display *, XErrorEvent *error)
{
    // Most often a window that closed while we read its properties or
    // followed it. The handler serves every connection of the process: the
    // request and its resource tell which one failed.
    Log::debug(QStringLiteral("X request %1.%2 on 0x%3 failed with error code %4.")
                   .arg(error->request_code)
                   .arg(error->minor_code)
                   .arg(error->resourceid, 0, 16)
                   .arg(error->error_code));
    return 0;
}

int logLostServer(Display *)
{
    Log::warning("x11L0st", QStringLiteral("The connection to the X display was lost."));
    return 0;
}

void keepRunning(Display *, void *)
{
    // Returning leaves the connection marked as broken: later calls on it do nothing.
}

} // namespace

void outliveLostServer(Display *display)
{
    if (!display)
        return;
    // Xlib's handlers serve every connection: installed once, for all. Its
    // own handler of a lost connection ends the process itself, so one that
    // returns replaces it; a failed request is logged and the caller goes on.
    static std::once_flag handlersInstalled;
    std::call_once(handlersInstalled, [] {
        XSetIOErrorHandler(logLostServer);
        XSetErrorHandler(logAndContinue);
    });
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
}

Display *open(const char *logTag)
{
    Display *display = XOpenDisplay(nullptr);
    outliveLostServer(display);
    if (!display)
        Log::warning(logTag,
                     QStringLiteral("No X11 display (DISPLAY=\"%1\"); this service is off.")
                         .arg(QString::fromLocal8Bit(qgetenv("DISPLAY"))));
    return display;
}

void close(Display *display)
{
    if (display)
        XCloseDisplay(display);
}

bool hasExtension(Display *display, const char *name)
{
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, name, &opcode, &event, &error);
}

} // namespace X11Display
