#pragma once

class ZorvanScrivelApp;

// Hosts the fill-in view in the window manager's panel, hands its result to
// the insertion engine, and gives it its ways into the shell, the main
// window, the store and the smart snippets' generation buttons
// (FillInServices).
void connectFillInWindow(ZorvanScrivelApp &app);
