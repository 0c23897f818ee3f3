#pragma once

class ZorvanScrivelApp;

// The settings window's tabs (with the smart-snippet pane), the snippet
// menu's shortcut recorder in its General pane, and the statistics sheet.
void connectSettingsWindow(ZorvanScrivelApp &app);
