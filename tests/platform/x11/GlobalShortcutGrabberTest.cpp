#include "platform/x11/GlobalShortcutGrabber.h"

#include "platform/VirtualKeyCodes.h"
#include "support/TestEnvironment.h"

#include <QProcess>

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
    ForeignGrab()
        : m_display(XOpenDisplay(nullptr))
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
{};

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

    // Other modifiers make another combination. The server hands grabbed keys
    // over in the order they were pressed, so once a later press has been
    // caught, a catch of the earlier one would have come before it.
    pressKeys("ctrl+alt+shift+k");
    pressKeys("ctrl+alt+k");
    ASSERT_TRUE(waitUntil([&] { return presses >= 3; }, 3000));
    EXPECT_EQ(presses, 3) << "Ctrl+Alt+Shift+K is not Ctrl+Alt+K";

    grabber.unregisterShortcut(ctrlAltK);
    EXPECT_FALSE(grabber.isRegistered(ctrlAltK));
    int marks = 0;
    ASSERT_EQ(grabber.registerShortcut(ctrlAltJ, [&] { ++marks; }), GlobalShortcuts::Registration::registered);
    pressKeys("ctrl+alt+k");
    pressKeys("ctrl+alt+j");
    ASSERT_TRUE(waitUntil([&] { return marks == 1; }, 3000));
    EXPECT_EQ(presses, 3) << "an unregistered shortcut runs nothing";
}

TEST_F(GlobalShortcutGrabberTest, AnotherLayoutMovesTheGrabToWhereTheKeyNowIs)
{
    // The German layout swaps Y and Z.
    constexpr KeyShortcut ctrlAltZ{6, ModifierFlag::command | ModifierFlag::option};
    GlobalShortcutGrabber grabber;
    int presses = 0;
    ASSERT_EQ(grabber.registerShortcut(ctrlAltZ, [&] { ++presses; }), GlobalShortcuts::Registration::registered);
    QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")});
    // The grab moves when the grabber hears of the new keymap; until then the
    // press goes elsewhere, so press until it is caught.
    const bool pressed = waitUntil(
        [&] {
            pressKeys("ctrl+alt+z");
            return waitUntil([&] { return presses >= 1; }, 200);
        },
        3000);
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
