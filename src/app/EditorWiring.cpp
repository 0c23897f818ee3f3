#include "EditorWiring.h"

#include "editor/HSSnippetEditorTextView.h"
#include "editor/SnippetEditorView.h"
#include "library/LibraryHooks.h"
#include "platform/ServiceRegistry.h"
#include "store/StoreHooks.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

void connectSnippetEditor()
{
    HSSnippetEditorTextView::installAsSharedEditorTextView();
    // The main window's detail edits the selected snippet with the editor.
    LibraryHooks::current().snippetEditor = [](HSSnippet *snippet) { return new SnippetEditorView(snippet); };
    // The examples' text: a view of its own (not the shared editor), macros as chips, not editable.
    LibraryHooks::current().readOnlySnippetText = [](const QTextDocument &text) -> QWidget * {
        auto *view = new HSSnippetEditorTextView;
        auto *macros = ServiceRegistry::get<SnippetMacroServices>();
        const std::unique_ptr<QTextDocument> chips = macros ? macros->documentWithChips(text)
                                                            : std::unique_ptr<QTextDocument>(text.clone());
        QTextCursor(view->document()).insertFragment(QTextDocumentFragment(chips.get()));
        view->setReadOnly(true);
        return view;
    };
}
