#pragma once

// Creates the keyboard monitor at launch; it starts itself 0.1 s later when
// abbreviations are enabled, and follows
// SettingsController::keyboardMonitoringUpdateRequested. Call it once the
// platform services it uses are installed (event tap, keyboard layout,
// frontmost application, permission check), with the store's
// MonitorSnippetStore and a PasteControllerMonitorInserter with the store's
// resolver. Main thread, after the QApplication exists.
void startKeyboardMonitor();
