// Our clipboard as another program reads it through the X server.
#include "platform/linux/QtClipboard.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class QtClipboardReaderTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        reader = XOpenDisplay(nullptr);
        ASSERT_TRUE(reader);
        window = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    }

    void TearDown() override
    {
        if (reader)
            XCloseDisplay(reader);
        IsolatedTest::TearDown();
    }

    Display *reader = nullptr;
    Window window = 0;
};

// The engine sends its next key as soon as it is told that the target read
// the paste. Told before the display server has handled the answer, the key
// can overtake it: a GTK field then puts the key ahead of the pasted text. The
// server is held by another client here, so the answer can't go through
// until that one lets go.
TEST_F(QtClipboardReaderTest, aReadIsToldOnlyOnceTheServerHasHandledTheAnswer)
{
    QtClipboard ours;
    std::atomic<bool> serverFree = false;
    bool told = false;
    bool toldWhileServerHeld = false;
    ours.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("pasted")}}, [&] {
        told = true;
        toldWhileServerHeld = !serverFree;
    });
    QGuiApplication::sync(); // we own the clipboard at the server

    const Atom clipboardAtom = XInternAtom(reader, "CLIPBOARD", False);
    const Atom property = XInternAtom(reader, "ZS_READ", False);
    XConvertSelection(reader, clipboardAtom, XInternAtom(reader, "UTF8_STRING", False), property, window, CurrentTime);
    XSync(reader, False); // the request is on its way to us

    Display *holder = XOpenDisplay(nullptr);
    ASSERT_TRUE(holder);
    XGrabServer(holder);
    XSync(holder, False);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        serverFree = true;
        XUngrabServer(holder);
        XSync(holder, False);
    });
    EXPECT_TRUE(waitUntil([&] { return told; }, 5000));
    release.join();
    XCloseDisplay(holder);
    EXPECT_FALSE(toldWhileServerHeld);

    // And the reader has the text.
    XEvent event;
    bool notified = false;
    for (int tries = 0; tries < 100 && !notified; ++tries) {
        notified = XCheckTypedWindowEvent(reader, window, SelectionNotify, &event);
        if (!notified)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(notified);
    ASSERT_EQ(event.xselection.property, property);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    ASSERT_EQ(XGetWindowProperty(reader, window, property, 0, 1024, True, AnyPropertyType, &type, &format, &items,
                                 &left, &data),
              Success);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(items)),
              QByteArrayLiteral("pasted"));
    XFree(data);
    ours.clear();
}

} // namespace
