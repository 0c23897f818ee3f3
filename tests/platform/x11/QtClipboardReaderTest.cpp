// Our clipboard as another program reads it through the X server.
#include "platform/linux/QtClipboard.h"
#include "platform/x11/X11ClipboardReaders.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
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

    Display *reader = nullptr;
    Window window = 0;
};

// Another program that reads the clipboard (zs_clipboard_reader): its window
// is on one connection, its reads go out on another.
class ReadingProgram
{
public:
    bool start()
    {
        m_process.start(QStringLiteral(ZS_CLIPBOARD_READER), {});
        const QByteArray line = nextLine();
        window = line.startsWith("window ") ? line.mid(7).toULongLong() : 0;
        return window != 0;
    }
    // Its read of the clipboard's text, while our event loop answers it.
    QByteArray read()
    {
        m_process.write("read\n");
        const QByteArray line = nextLine();
        return line.startsWith("text ") ? line.mid(5) : QByteArray();
    }
    ~ReadingProgram()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(5000);
    }

    quint64 window = 0;

private:
    QByteArray nextLine()
    {
        if (!waitUntil([this] { return m_process.canReadLine(); }, 10000))
            return {};
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
};

// A clipboard history reads what is pasted as soon as it is on the clipboard,
// at times after the paste key went out and before the target read it. Taken
// for the target's read, it had the keys typed on go out ahead of the text.
// Only the reads of the program that owns the named window are told, on any
// connection of its own; reads of our own count where the window is ours.
TEST_F(QtClipboardReaderTest, onlyTheNamedProgramsReadsAreTold)
{
    QtClipboard ours({}, std::make_shared<X11ClipboardReaders>());
    ReadingProgram target;
    ReadingProgram history;
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(history.start());

    int told = 0;
    int toldBeforeAnswer = 0;
    ours.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("pasted")}},
                     {target.window, [&told] { ++told; }, [&toldBeforeAnswer] { ++toldBeforeAnswer; }});
    QGuiApplication::sync();

    EXPECT_EQ(history.read(), QByteArrayLiteral("pasted"));
    QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0) << "a clipboard history's read or our own was taken for the target's";
    EXPECT_EQ(toldBeforeAnswer, 0);

    EXPECT_EQ(target.read(), QByteArrayLiteral("pasted"));
    EXPECT_TRUE(waitUntil([&told] { return told == 1; }, 5000));
    EXPECT_EQ(toldBeforeAnswer, 1);

    // Pasted into one of our own windows: our own read is the target's.
    QWindow ownWindow;
    ownWindow.create();
    ours.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("own")}},
                     {ownWindow.winId(), [&told] { ++told; }, {}});
    QGuiApplication::sync();
    EXPECT_EQ(history.read(), QByteArrayLiteral("own"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    EXPECT_TRUE(waitUntil([&told] { return told == 2; }, 5000));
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
