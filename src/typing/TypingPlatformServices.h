#pragma once

// Installs the Linux implementations of the services the typing subsystem
// uses (clipboard, key synthesis, frontmost window, notifications, sound,
// accessibility, and the keyboard monitor's XRecord tap with the check that
// tells our own synthesized keys apart) into the ServiceRegistry, and the
// accessibility check into the settings. The application calls it once at
// start-up, after the QApplication exists and before startKeyboardMonitor().
void installTypingPlatformServices();
