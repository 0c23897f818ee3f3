#pragma once

class ZorvanScrivelApp;

// Fills the main window "Snippet Editor" with the snippet library and
// connects the library's hooks to the subsystems that serve them.
void connectLibrary(ZorvanScrivelApp &app);
