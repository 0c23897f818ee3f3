#pragma once

class ZorvanScrivelApp;

// The macro editors: the insert-macro menu of the editor's context menu and
// the Ctrl+digit keys of the main window. (The chip's sheet, the Labeled
// Macros list and the detail toolbar's menu reach the library through
// LibraryWiring.)
void connectMacroEditors(ZorvanScrivelApp &app);
