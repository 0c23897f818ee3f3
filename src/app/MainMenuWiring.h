#pragma once

class ZorvanScrivelApp;

// The main window's menu bar, with the about window and the statistics sheet it opens.
void connectMainMenu(ZorvanScrivelApp &app);
