// Our clipboard as another program reads it through the X server.
#include "platform/linux/QtClipboard.h"
#include "platform/x11/X11ClipboardReaders.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>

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

    // Asks for the clipboard's text into `requestor`, a window of `display`.
    static void requestClipboard(Display *display, Window requestor)
    {
        XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                          XInternAtom(display, "ZS_READ", False), requestor, CurrentTime);
        XSync(display, False); // the request is on its way to us
    }
    // The text the answer to that request brought, once it came (our event loop serves the request meanwhile).
    static QByteArray receivedClipboard(Display *display, Window requestor)
    {
        XEvent event;
        if (!waitUntil([&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event) != 0; }, 5000)
            || event.xselection.property != XInternAtom(display, "ZS_READ", False))
            return {};
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, requestor, event.xselection.property, 0, 1024, True, AnyPropertyType, &type,
                               &format, &items, &left, &data)
            != Success)
            return {};
        const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(items));
        XFree(data);
        return text;
    }
    static QByteArray readClipboard(Display *display, Window requestor)
    {
        requestClipboard(display, requestor);
        return receivedClipboard(display, requestor);
    }

    Display *reader = nullptr;
    Window window = 0;
};

// A clipboard history reads what is pasted as soon as it is on the clipboard,
// at times after the paste key went out and before the target read it. Taken
// for the target's read, it had the keys typed on go out ahead of the text.
// Only the reads of the program that owns the named window are told, from
// any of its windows; reads of our own count where the window is ours.
TEST_F(QtClipboardReaderTest, onlyTheNamedProgramsReadsAreTold)
{
    QtClipboard ours({}, std::make_shared<X11ClipboardReaders>());
    // The target's top-level window; it reads into another window of its own, as toolkits do.
    const Window targetTopLevel = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    Display *history = XOpenDisplay(nullptr);
    ASSERT_TRUE(history);
    const Window historyWindow = XCreateSimpleWindow(history, DefaultRootWindow(history), 0, 0, 1, 1, 0, 0, 0);
    XSync(reader, False);

    int told = 0;
    int toldBeforeAnswer = 0;
    ours.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("pasted")}},
                     {targetTopLevel, [&told] { ++told; }, [&toldBeforeAnswer] { ++toldBeforeAnswer; }});
    QGuiApplication::sync();

    EXPECT_EQ(readClipboard(history, historyWindow), QByteArrayLiteral("pasted"));
    QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0) << "a clipboard history's read or our own was taken for the target's";
    EXPECT_EQ(toldBeforeAnswer, 0);

    EXPECT_EQ(readClipboard(reader, window), QByteArrayLiteral("pasted"));
    EXPECT_TRUE(waitUntil([&told] { return told == 1; }, 5000));
    EXPECT_EQ(toldBeforeAnswer, 1);

    // Pasted into one of our own windows: our own read is the target's.
    QWindow ownWindow;
    ownWindow.create();
    ours.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("own")}},
                     {ownWindow.winId(), [&told] { ++told; }, {}});
    QGuiApplication::sync();
    EXPECT_EQ(readClipboard(history, historyWindow), QByteArrayLiteral("own"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    EXPECT_TRUE(waitUntil([&told] { return told == 2; }, 5000));

    XCloseDisplay(history);
    ours.clear();
}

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
    const auto onFetched = [&] {
        told = true;
        toldWhileServerHeld = !serverFree;
    };
    ours.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("pasted")}}, {0, onFetched, {}});
    QGuiApplication::sync(); // we own the clipboard at the server

    requestClipboard(reader, window);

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
    EXPECT_EQ(receivedClipboard(reader, window), QByteArrayLiteral("pasted"));
    ours.clear();
}

} // namespace
