#pragma once

#include "fillin/FillInSnippet.h"

class QWidget;
class SnippetMacroReplacementAndPreviewView;

// What the fill-in window asks of the application around it: the shell,
// the main window, the store and the smart snippets. The application
// installs its implementation in the ServiceRegistry at start-up (src/app).
// Without one each call does nothing; tests install a fake.
class FillInServices
{
public:
    virtual ~FillInServices() = default;

    // The installed services, or the neutral ones.
    static FillInServices &current();

    // "Cancel": hides the application and leaves it in the system tray only.
    virtual void hideApplication() {}
    // "Edit": opens the main window and, 0.2 s later, shows the snippet in
    // its folder (or in All Snippets) and selects it.
    virtual void revealSnippetInMainWindow(const FillInSnippet & /*snippet*/) {}
    // "Copy Snippet" in the editor's preview: one more use of the snippet.
    virtual void incrementUseCount(const FillInSnippet & /*snippet*/) {}
    // The editor preview's buttons that generate a smart or script snippet's
    // text ("Generate Smart Snippet", "Execute JavaScript"), placed in its
    // action row; they hand their result to `showGeneratedResult`. None
    // without the smart snippets.
    virtual QWidget *makeGenerationButtons(SnippetMacroReplacementAndPreviewView & /*view*/) { return nullptr; }
};
