#pragma once

#include "fillin/FillInServices.h"

#include <functional>

// What the fill-in window asks of the application, each call answered by
// the test's function when it set one and by the neutral answer otherwise.
class FakeFillInServices final : public FillInServices
{
public:
    std::function<void()> onHideApplication;
    std::function<void(const FillInSnippet &snippet)> onRevealSnippetInMainWindow;
    std::function<void(const FillInSnippet &snippet)> onIncrementUseCount;
    std::function<QWidget *(SnippetMacroReplacementAndPreviewView &view)> onMakeGenerationButtons;

    void hideApplication() override
    {
        if (onHideApplication)
            onHideApplication();
    }
    void revealSnippetInMainWindow(const FillInSnippet &snippet) override
    {
        if (onRevealSnippetInMainWindow)
            onRevealSnippetInMainWindow(snippet);
    }
    void incrementUseCount(const FillInSnippet &snippet) override
    {
        if (onIncrementUseCount)
            onIncrementUseCount(snippet);
    }
    QWidget *makeGenerationButtons(SnippetMacroReplacementAndPreviewView &view) override
    {
        return onMakeGenerationButtons ? onMakeGenerationButtons(view) : nullptr;
    }
};
