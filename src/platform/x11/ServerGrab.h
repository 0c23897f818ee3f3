#pragma once

struct _XDisplay;

// The X server's grab of one connection: while it is held, the server
// serves no other client, so that what the connection looks at and does in
// between is one step for the server. The server's own grab does not nest
// (one ungrab ends it, however many grabs came before): holds nest here,
// and the grab ends with the outermost release. Not thread-safe: its owner
// uses it under its own lock.
class ServerGrab
{
public:
    explicit ServerGrab(_XDisplay *display);
    ServerGrab(const ServerGrab &) = delete;
    ServerGrab &operator=(const ServerGrab &) = delete;

    void hold();
    void release();
    bool isHeld() const { return m_depth > 0; }

private:
    _XDisplay *m_display;
    int m_depth = 0;
};
