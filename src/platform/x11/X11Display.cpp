#include "platform/x11/X11Display.h"

#include "platform/Log.h"

#include <X11/Xlib.h>

#include <mutex>

namespace X11Display {

namespace {

int logAndContinue(Display *, XErrorEvent *error)
{
    // Most often a window that closed while we read its properties.
    Log::debug(QStringLiteral("X11 request failed: error %1, request %2.%3")
                   .arg(error->error_code)
                   .arg(error->request_code)
                   .arg(error->minor_code));
    return 0;
}

} // namespace

Display *open(const char *logTag)
{
    static std::once_flag handlerInstalled;
    std::call_once(handlerInstalled, [] { XSetErrorHandler(logAndContinue); });
    Display *display = XOpenDisplay(nullptr);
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
