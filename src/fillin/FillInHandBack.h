#pragma once

#include "fillin/FillInSnippet.h"

#include <functional>
#include <memory>

class QTextDocument;
class QWidget;
class SnippetMacroReplacementAndPreviewView;

// Where the fill-in panel hands its result: the insertion engine that waits
// for it. The panel ends every insertion it was opened for exactly once,
// through one of the three calls. Main thread only.
//
// The application installs PasteControllerHandBack, over the insertion
// engine, into the ServiceRegistry; tests install a fake.
class FillInHandBack
{
public:
    virtual ~FillInHandBack() = default;

    // "Paste Now": the waiting insertion goes on with the finished text; the
    // target window gets the keyboard back before anything is typed.
    virtual void pasteNow(const QTextDocument &text) = 0;
    // "Copy and Close": the finished text is on the clipboard. The waiting
    // insertion ends without typing and without replaying held-back keys; its
    // completion counts the use of the snippet.
    virtual void copiedAndClosed() = 0;
    // The panel closed without a result ("Cancel", "Edit", or closed
    // otherwise): the waiting insertion ends with its completion, held-back
    // keys and state dropped.
    virtual void cancelled() = 0;

    // The installed hand-back; without one, each result is dropped with an error in the log.
    static FillInHandBack &current();
};

// What the fill-in window asks of the application shell and the store; the
// application fills these at start-up. An empty hook does nothing.
struct FillInHooks {
    static FillInHooks &current();

    // "Cancel": hides the application and leaves it in the system tray only.
    std::function<void()> hideApplication;
    // "Edit": opens the main window and, 0.2 s later, shows the snippet in
    // its folder (or in All Snippets) and selects it.
    std::function<void(const FillInSnippet &snippet)> revealSnippetInMainWindow;
    // "Copy Snippet" in the editor's preview: one more use of the snippet.
    std::function<void(const FillInSnippet &snippet)> incrementUseCount;
    // The editor preview's buttons that generate a smart or script snippet's
    // text ("Generate Smart Snippet", "Execute JavaScript"), placed in its
    // action row; they hand their result to `showGeneratedResult`.
    std::function<QWidget *(SnippetMacroReplacementAndPreviewView &view)> makeGenerationButtons;
};
