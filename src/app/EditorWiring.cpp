#include "EditorWiring.h"

#include "editor/HSSnippetEditorTextView.h"
#include "editor/SnippetEditorView.h"
#include "library/LibraryHooks.h"

void connectSnippetEditor()
{
    HSSnippetEditorTextView::installAsSharedEditorTextView();
    // The main window's detail edits the selected snippet with the editor.
    LibraryHooks::current().snippetEditor = [](HSSnippet *snippet) { return new SnippetEditorView(snippet); };
}
