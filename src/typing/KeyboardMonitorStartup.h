#pragma once

// Creates the keyboard monitor at launch; it starts itself 0.1 s later when
// abbreviations are enabled. Installs the X11 event tap and keyboard layout
// into the ServiceRegistry unless others are installed already, and follows
// SettingsController::keyboardMonitoringUpdateRequested. The neighbours
// (MonitorSnippetStore, MonitorInserter, MonitorActiveApplication,
// MonitorAccessibilityCheck) are installed by their own subsystems' wiring.
// Main thread, after the QApplication exists.
void startKeyboardMonitor();
