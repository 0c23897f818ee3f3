#pragma once

class ZorvanScrivelApp;

// The tray menu: its services (snippet source, global and folder shortcuts),
// what it asks of the application (StatusMenuHost: windows, activation,
// login item, accessibility, the insertion engine) and the window manager's
// factory that makes it with the import and export entries.
void connectStatusMenu(ZorvanScrivelApp &app);
