#pragma once

#include <memory>

class GlobalShortcuts;
class Clipboard;

// The one place that makes the Linux implementations (platform/x11 and
// platform/linux) of the platform services; every other folder reaches them
// through their interfaces in the ServiceRegistry.
//
// Installs the clipboard, key synthesis, frontmost window, notifications,
// sound, accessibility check, keyboard layout and the keyboard monitor's
// XRecord tap. Once, on the GUI thread, after the QApplication exists.
void installLinuxPlatformServices();

// The desktop clipboard, with the copy of another program's content kept as
// it changes (the insertion takes the user's clipboard from it).
std::shared_ptr<Clipboard> makeLinuxClipboard();

// The X11 key grabs behind the tray menu's global and folder shortcuts.
std::shared_ptr<GlobalShortcuts> makeGlobalShortcuts();
