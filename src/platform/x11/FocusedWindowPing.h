#pragma once

#include <functional>

struct _XDisplay;
union _XEvent;

// Asks the window that has the keyboard focus to answer a ping
// (_NET_WM_PING) and waits for the answer: a window answers once it has
// handled every event that reached it before the ping, keys included.
// Answers false when no such window answers pings, or none answered within
// `timeoutMs`. The connection's other events that arrive meanwhile go to
// `otherEvent` in their order.
bool pingFocusedWindow(_XDisplay *display, int timeoutMs, const std::function<void(_XEvent &)> &otherEvent);
