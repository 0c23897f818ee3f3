#include "EditorWiring.h"

#include "editor/HSSnippetEditorTextView.h"

void connectSnippetEditor()
{
    HSSnippetEditorTextView::installAsSharedEditorTextView();
}
