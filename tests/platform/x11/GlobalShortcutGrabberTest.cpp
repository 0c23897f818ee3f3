#include "support/TestEnvironment.h"

#include "platform/VirtualKeyCodes.h"
#include "platform/x11/GlobalShortcutGrabber.h"

#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr KeyShortcut ctrlAltK{40, ModifierFlag::command | ModifierFlag::option};
constexpr KeyShortcut ctrlAltJ{38, ModifierFlag::command | ModifierFlag::option};

void pressKeys(const QString &keys)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// Another program's passive grab of Ctrl+Alt+J on the root window.
class ForeignGrab
{
public:
    ForeignGrab() : m_display(XOpenDisplay(nullptr))
    {
        m_keyCode = XKeysymToKeycode(m_display, XK_j);
        XGrabKey(m_display, m_keyCode, ControlMask | Mod1Mask, DefaultRootWindow(m_display), False, GrabModeAsync,
                 GrabModeAsync);
        XSync(m_display, False);
    }
    ~ForeignGrab()
    {
        XUngrabKey(m_display, m_keyCode, ControlMask | Mod1Mask, DefaultRootWindow(m_display));
        XCloseDisplay(m_display);
    }

private:
    Display *m_display;
    int m_keyCode = 0;
};

class GlobalShortcutGrabberTest : public IsolatedTest
{
};

TEST_F(GlobalShortcutGrabberTest, PressAnywhereRunsTheActionWhateverTheLocks)
{
    GlobalShortcutGrabber grabber;
    int presses = 0;
    ASSERT_EQ(grabber.registerShortcut(ctrlAltK, [&] { ++presses; }), GlobalShortcuts::Registration::registered);
    EXPECT_TRUE(grabber.isRegistered(ctrlAltK));

    pressKeys("ctrl+alt+k");
    EXPECT_TRUE(waitUntil([&] { return presses == 1; }, 3000));

    // NumLock on: still the same shortcut.
    pressKeys("Num_Lock");
    pressKeys("ctrl+alt+k");
    EXPECT_TRUE(waitUntil([&] { return presses == 2; }, 3000));
    pressKeys("Num_Lock");

    // Other modifiers make another combination.
    pressKeys("ctrl+alt+shift+k");
    QTest::qWait(300);
    EXPECT_EQ(presses, 2);

    grabber.unregisterShortcut(ctrlAltK);
    EXPECT_FALSE(grabber.isRegistered(ctrlAltK));
    pressKeys("ctrl+alt+k");
    QTest::qWait(300);
    EXPECT_EQ(presses, 2);
}

TEST_F(GlobalShortcutGrabberTest, AnotherLayoutMovesTheGrabToWhereTheKeyNowIs)
{
    // The German layout swaps Y and Z.
    constexpr KeyShortcut ctrlAltZ{6, ModifierFlag::command | ModifierFlag::option};
    GlobalShortcutGrabber grabber;
    int presses = 0;
    ASSERT_EQ(grabber.registerShortcut(ctrlAltZ, [&] { ++presses; }), GlobalShortcuts::Registration::registered);
    QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")});
    QTest::qWait(300);
    pressKeys("ctrl+alt+z");
    const bool pressed = waitUntil([&] { return presses == 1; }, 3000);
    QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
    EXPECT_TRUE(pressed);
}

TEST_F(GlobalShortcutGrabberTest, CombinationHeldByAnotherProgramIsReportedTaken)
{
    GlobalShortcutGrabber grabber;
    {
        ForeignGrab other;
        EXPECT_EQ(grabber.registerShortcut(ctrlAltJ, [] {}), GlobalShortcuts::Registration::taken);
        EXPECT_FALSE(grabber.isRegistered(ctrlAltJ));
    }
    // Free again once the other program lets go.
    EXPECT_EQ(grabber.registerShortcut(ctrlAltJ, [] {}), GlobalShortcuts::Registration::registered);
}

} // namespace
