// An X server that goes away while the application holds its own
// connections to it: they become unusable, and the process goes on to end
// the way it chooses, instead of Xlib ending it from inside a call.
#include "platform/x11/X11Display.h"
#include "support/TestEnvironment.h"

#include <QProcess>

#include <X11/Xlib.h>

namespace {

TEST(LostServerTest, aConnectionWhoseServerWentAwayNoLongerEndsTheProcess)
{
    // A server of this test's own, so that killing it harms no other test.
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("64x64x24")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }, 30000));
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty());
    const QByteArray sessionDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":" + number);
    Display *display = X11Display::open("l0stSrv");
    qputenv("DISPLAY", sessionDisplay);
    ASSERT_NE(display, nullptr);
    XSync(display, False);

    server.kill();
    ASSERT_TRUE(server.waitForFinished());
    // Xlib's default would end this process here.
    XNoOp(display);
    XSync(display, False);
    XSync(display, False);
    X11Display::close(display);
    SUCCEED() << "the process outlived its server";
}

} // namespace
