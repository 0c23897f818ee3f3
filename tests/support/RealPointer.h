#pragma once

#include <QPoint>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// The pointer as the user moves it: real X11 events through the display
// (XTest), so that they reach the windows as a hand's would, hit-testing and
// grabs included. Link X11::X11 and X11::Xtst.
class RealPointer
{
public:
    RealPointer()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~RealPointer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    RealPointer(const RealPointer &) = delete;
    RealPointer &operator=(const RealPointer &) = delete;

    bool isAvailable() const { return m_display != nullptr; }
    void moveTo(const QPoint &at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XFlush(m_display);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
        XFlush(m_display);
    }
    // A left click at `at`.
    void click(const QPoint &at)
    {
        moveTo(at);
        button(true);
        button(false);
    }

private:
    Display *m_display;
};
