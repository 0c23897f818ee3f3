#include "platform/x11/FocusedWindowPing.h"

#include "platform/x11/X11Display.h"
#include "support/TestEnvironment.h"

#include <QWidget>

#include <X11/Xlib.h>

#include <chrono>
#include <future>
#include <optional>

namespace {

Window focusedWindow(Display *display)
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    return focus;
}

// Pings from another thread while this one's event loop lets the window answer.
std::optional<bool> pingFromAnotherThread(Display *display)
{
    std::future<bool> answer
        = std::async(std::launch::async, [display] { return pingFocusedWindow(display, 2000, [](XEvent &) {}); });
    if (!waitUntil([&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000))
        return std::nullopt;
    return answer.get();
}

} // namespace

// A Qt window answers to the root window for changes of the root itself, not
// of its children as window managers expect of it: the ping hears both.
TEST(FocusedWindowPingTest, theQtWindowWithTheFocusAnswers)
{
    Display *display = X11Display::open("t3stP1n");
    ASSERT_NE(display, nullptr);
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return focusedWindow(display) == window.winId(); }, 5000))
        << "the window never had the focus";
    EXPECT_EQ(pingFromAnotherThread(display), std::optional<bool>(true));
    X11Display::close(display);
}

// With the focus on no window there is none to ask.
TEST(FocusedWindowPingTest, noWindowWithTheFocusAnswersFalse)
{
    Display *display = X11Display::open("t3stP1n");
    ASSERT_NE(display, nullptr);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    EXPECT_FALSE(pingFocusedWindow(display, 2000, [](XEvent &) {}));
    X11Display::close(display);
}
