#pragma once

// The snippet editor: the window manager's editor text view is the editor's.
// (The main window's detail gets the editor through LibraryWiring.)
void connectSnippetEditor();
