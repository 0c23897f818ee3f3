#pragma once

class ZorvanScrivelApp;

// Fills the main window "Snippet Editor" with the snippet library and
// installs what the library takes from the subsystems above it
// (LibraryServices): the snippet editor, the macro editors, the drag data
// and the settings window.
void connectLibrary(ZorvanScrivelApp &app);
