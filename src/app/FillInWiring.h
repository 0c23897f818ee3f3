#pragma once

class ZorvanScrivelApp;

// Hosts the fill-in view in the window manager's panel and gives the fill-in
// window its ways back into the shell and the store.
void connectFillInWindow(ZorvanScrivelApp &app);
