#pragma once

class ZorvanScrivelApp;

// The macro editors: the sheet of an opened chip and the Labeled Macros
// category's list and detail, the insert-macro menus of the editor, the
// detail's toolbar and the main window's menu bar.
void connectMacroEditors(ZorvanScrivelApp &app);
