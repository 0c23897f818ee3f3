/*
 * Tests the key table in both directions: between virtual key codes and X11 keycodes, between
 * virtual keys and keysyms, and between modifier flags and X11 modifier masks. Also tests the
 * shared log that lets synthesized key events be told apart from the user's.
 */
#include "platform/x11/KeyCodeTable.h"

#include "platform/VirtualKeyCodes.h"
#include "platform/x11/SynthesizedKeyLog.h"

#include <QSet>

#include <X11/X.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyCodeTable, everyKeyHasOnePositionAndComesBackFromIt)
{
    QSet<quint16> virtualCodes;
    QSet<quint8> positions;
    for (const KeyCodeTable::Entry &entry : KeyCodeTable::entries()) {
        // Each code is checked before it is inserted, so a duplicate is reported at its second
        // entry.
        EXPECT_FALSE(virtualCodes.contains(entry.virtualKeyCode)) << entry.virtualKeyCode;
        EXPECT_FALSE(positions.contains(entry.x11KeyCode)) << int(entry.x11KeyCode);
        virtualCodes.insert(entry.virtualKeyCode);
        positions.insert(entry.x11KeyCode);
        EXPECT_EQ(KeyCodeTable::virtualKeyForX11KeyCode(entry.x11KeyCode), entry.virtualKeyCode);
    }
}

TEST(KeyCodeTable, namedKeysOfTheMacrosAndTheEngine)
{
    const struct {
        quint16 virtualKey;
        quint32 keysym;
    } cases[] = {
        {VirtualKey::ansiV, XK_v},
        {VirtualKey::ansiC, XK_c},
        {VirtualKey::ansiA, XK_a},
        {VirtualKey::returnKey, XK_Return},
        {VirtualKey::tab, XK_Tab},
        {VirtualKey::space, XK_space},
        {VirtualKey::deleteKey, XK_BackSpace},
        {VirtualKey::escape, XK_Escape},
        {VirtualKey::forwardDelete, XK_Delete},
        {VirtualKey::leftArrow, XK_Left},
        {VirtualKey::rightArrow, XK_Right},
        {VirtualKey::downArrow, XK_Down},
        {VirtualKey::upArrow, XK_Up},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyCodeTable::keysymForVirtualKey(c.virtualKey), c.keysym) << c.virtualKey;
        EXPECT_EQ(KeyCodeTable::virtualKeyForKeysym(c.keysym), c.virtualKey) << c.virtualKey;
    }
    // The upper-case keysym maps to the same virtual key as the lower-case one.
    EXPECT_EQ(KeyCodeTable::virtualKeyForKeysym(XK_V), VirtualKey::ansiV);
    // A virtual code with no entry gives a result that tests false.
    EXPECT_FALSE(KeyCodeTable::keysymForVirtualKey(0x7FFF));
}

TEST(KeyCodeTable, modifiersMapCommandToCtrlOptionToAltControlToSuper)
{
    const struct {
        quint64 flag;
        unsigned mask;
    } cases[] = {
        {ModifierFlag::command, ControlMask}, {ModifierFlag::option, Mod1Mask},   {ModifierFlag::control, Mod4Mask},
        {ModifierFlag::shift, ShiftMask},     {ModifierFlag::capsLock, LockMask},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyCodeTable::x11ModifierMask(c.flag), c.mask);
        // Each single mask also maps back to exactly its flag.
        EXPECT_EQ(KeyCodeTable::modifierFlagsFromX11State(c.mask), c.flag);
    }
    // Device bits and Num Lock don't count.
    EXPECT_EQ(KeyCodeTable::x11ModifierMask(ModifierFlag::commandWithLeftDevice), unsigned(ControlMask));
    EXPECT_EQ(KeyCodeTable::modifierFlagsFromX11State(Mod2Mask | ShiftMask), ModifierFlag::shift);
    // The keysyms are left-side modifier keys, listed command first, then shift.
    EXPECT_EQ(KeyCodeTable::modifierKeysyms(ModifierFlag::command | ModifierFlag::shift),
              (QList<quint32>{XK_Control_L, XK_Shift_L}));
    // Caps Lock has a mask but no keysym to press.
    EXPECT_TRUE(KeyCodeTable::modifierKeysyms(ModifierFlag::capsLock).isEmpty());
}

TEST(SynthesizedKeyLog, takesEachSentEventOnceInOrder)
{
    // The log is shared across the process, so it is cleared first to drop events noted by other
    // tests.
    SynthesizedKeyLog &log = SynthesizedKeyLog::shared();
    log.clear();
    log.noteSent(55, true);
    log.noteSent(55, false);
    // The release was noted once, so it can be taken only once. The log is empty at the end, which
    // shows the first take succeeded and left the press in the log.
    EXPECT_FALSE(log.takeOwnEvent(55, false) && log.takeOwnEvent(55, false));
    EXPECT_TRUE(log.takeOwnEvent(55, true));
    EXPECT_FALSE(log.takeOwnEvent(55, true)); // the user's own press of the same key
    // A key that was never noted is never taken.
    EXPECT_FALSE(log.takeOwnEvent(38, true));
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
