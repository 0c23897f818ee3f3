#include "platform/x11/ServerGrab.h"

#include "platform/x11/SpareKeys.h"
#include "platform/x11/X11Display.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcbext.h>

#include <gtest/gtest.h>

#include <cstdlib>

// A spare key claimed and given back while its owner holds the server (a run
// of replayed keys) leaves the server held: no other client's request, a
// typing tool's key among them, is served until the owner lets go.
TEST(ServerGrabTest, SpareKeysLeaveTheServerHeldByTheirOwner)
{
    Display *owner = X11Display::open("t3stGr4");
    Display *other = X11Display::open("t3stGr4");
    ASSERT_TRUE(owner && other);
    {
        ServerGrab grab(owner);
        SpareKeys keys(owner, grab);
        grab.hold();
        const unsigned code = keys.keyCodeFor(XK_Greek_OMEGA);
        EXPECT_NE(code, 0u);
        keys.giveBack(code);
        xcb_connection_t *otherConnection = XGetXCBConnection(other);
        const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(otherConnection);
        xcb_flush(otherConnection);
        // The server answers the owner meanwhile, as often as it likes.
        for (int i = 0; i < 20; ++i)
            XSync(owner, False);
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        EXPECT_EQ(xcb_poll_for_reply(otherConnection, asked.sequence, &reply, &error), 0)
            << "another client was served while the owner held the server";
        std::free(reply);
        std::free(error);
        grab.release();
        XSync(owner, False);
        EXPECT_FALSE(grab.isHeld());
    }
    // The other client is served now.
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(other, &focus, &revertTo);
    X11Display::close(other);
    X11Display::close(owner);
}
