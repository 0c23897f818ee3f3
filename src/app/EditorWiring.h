#pragma once

// The snippet editor: the window manager's editor text view is the editor's,
// and the main window's detail shows the editor of the selected snippet.
void connectSnippetEditor();
