/*
 * Installs SnippetTextEdit as the window manager's shared editor text view.
 */
#include "EditorWiring.h"

#include "editor/SnippetTextEdit.h"

void connectSnippetEditor()
{
    SnippetTextEdit::installAsSharedEditorTextView();
}
