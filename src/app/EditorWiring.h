#pragma once

class ZorvanScrivelApp;

// The snippet editor: the window manager's editor text view is the editor's,
// and the main window shows the editor of the selected snippet.
void connectSnippetEditor(ZorvanScrivelApp &app);
