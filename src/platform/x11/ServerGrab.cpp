#include "platform/x11/ServerGrab.h"

#include <X11/Xlib.h>

ServerGrab::ServerGrab(Display *display)
    : m_display(display)
{
}

void ServerGrab::hold()
{
    if (m_depth++ == 0)
        XGrabServer(m_display);
}

void ServerGrab::release()
{
    if (m_depth > 0 && --m_depth == 0)
        XUngrabServer(m_display);
}
