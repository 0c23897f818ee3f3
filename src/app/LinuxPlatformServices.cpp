/*
 * Creates the Linux implementations of each platform interface and registers them in
 * ServiceRegistry, so the rest of the program reaches them only through their interfaces. The key
 * synthesizer and the frontmost-window tracker are kept in locals as well as registered, because
 * the XRecord event tap is built from the same instances. The tap also gets two callbacks into the
 * shared SynthesizedKeyLog and the synthesizer's connection id base. The clipboard and
 * global-shortcut factories are also exported for callers that build these objects themselves.
 */
#include "LinuxPlatformServices.h"

#include "platform/ServiceRegistry.h"
#include "platform/linux/DBusUserNotifications.h"
#include "platform/linux/PackageManagedUpdater.h"
#include "platform/linux/PortalMotionPreference.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/QtExpansionSoundPlayer.h"
#include "platform/x11/GlobalShortcutGrabber.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11AccessibilityPermission.h"
#include "platform/x11/X11ClipboardCopy.h"
#include "platform/x11/X11ClipboardReaders.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/XRecordEventTap.h"
#include "platform/x11/XkbKeyboardLayout.h"

void installLinuxPlatformServices()
{
    ServiceRegistry::install<Clipboard>(makeLinuxClipboard());
    // Kept in a local as well: the event tap below is given its connectionIdBase.
    auto keySynthesizer = std::make_shared<X11KeySynthesizer>();
    ServiceRegistry::install<KeySynthesizer>(keySynthesizer);
    // The event tap is constructed with this same instance, not a second tracker.
    auto frontmost = std::make_shared<X11FrontmostApplication>();
    ServiceRegistry::install<FrontmostApplication>(frontmost);
    ServiceRegistry::install<UserNotifications>(std::make_shared<DBusUserNotifications>());
    ServiceRegistry::install<SoftwareUpdater>(std::make_shared<PackageManagedUpdater>());
    ServiceRegistry::install<ExpansionSoundPlayer>(std::make_shared<QtExpansionSoundPlayer>());
    ServiceRegistry::install<AccessibilityPermission>(std::make_shared<X11AccessibilityPermission>());
    ServiceRegistry::install<KeyboardLayout>(std::make_shared<XkbKeyboardLayout>());
    ServiceRegistry::install<MotionPreference>(std::make_shared<PortalMotionPreference>());

    // The keyboard monitor's tap tells our own synthesized keys by the synthesizer's
    // connection, and keeps the synthesizer's record of what is on its way.
    ServiceRegistry::install<EventTap>(std::make_shared<XRecordEventTap>(
        frontmost,
        [](quint32 nativeKeyCode, bool isPress) {
            return SynthesizedKeyLog::shared().takeOwnEvent(nativeKeyCode, isPress);
        },
        [] { return SynthesizedKeyLog::shared().seenCount(); }, keySynthesizer->connectionIdBase()));
}

std::shared_ptr<Clipboard> makeLinuxClipboard()
{
    // The clipboard is assembled from two X11 parts, one that copies and one that reads.
    return std::make_shared<QtClipboard>(std::make_shared<X11ClipboardCopy>(), std::make_shared<X11ClipboardReaders>());
}

std::shared_ptr<GlobalShortcuts> makeGlobalShortcuts()
{
    // Not registered here; connectStatusMenu passes the result to installStatusMenuServices.
    return std::make_shared<GlobalShortcutGrabber>();
}
