#pragma once

// Creates the keyboard monitor at launch; it starts itself 0.1 s later when
// abbreviations are enabled. Installs the X11 event tap and the keyboard
// layout into the ServiceRegistry unless others are installed already, and
// follows SettingsController::keyboardMonitoringUpdateRequested. Call it after
// installTypingPlatformServices (frontmost application, permission check) and
// after installing the store's MonitorSnippetStore and a
// PasteControllerMonitorInserter with the store's resolver.
// Main thread, after the QApplication exists.
void startKeyboardMonitor();
