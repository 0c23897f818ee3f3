#include "platform/x11/X11AccessibilityPermission.h"

#include "platform/x11/X11Display.h"

#include <QCoreApplication>

AccessibilityPermission::Result X11AccessibilityPermission::check()
{
    Result status;
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        status.missing.append(
            QCoreApplication::translate("AccessibilityManager", "an X11 session (this is a Wayland session)"));
    _XDisplay *display = X11Display::open("acc3ssX");
    if (!display) {
        status.missing.append(QCoreApplication::translate("AccessibilityManager", "an X11 display"));
    } else {
        if (!X11Display::hasExtension(display, "RECORD"))
            status.missing.append(
                QCoreApplication::translate("AccessibilityManager", "the X server's RECORD extension"));
        if (!X11Display::hasExtension(display, "XTEST"))
            status.missing.append(
                QCoreApplication::translate("AccessibilityManager", "the X server's XTEST extension"));
        X11Display::close(display);
    }
    status.trusted = status.missing.isEmpty();
    return status;
}
