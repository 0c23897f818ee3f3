#pragma once

// Creates the keyboard monitor at launch; it starts itself 0.1 s later when
// abbreviations are enabled. Installs the X11 event tap, the keyboard layout
// and the insertion engine's adapter into the ServiceRegistry unless others
// are installed already, and follows
// SettingsController::keyboardMonitoringUpdateRequested. Call it after
// installTypingPlatformServices (the frontmost application, the permission
// check); the store's MonitorSnippetStore is installed where the store is wired.
// Main thread, after the QApplication exists.
void startKeyboardMonitor();
