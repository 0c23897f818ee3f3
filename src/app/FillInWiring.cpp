#include "FillInWiring.h"

#include "EditorReveal.h"
#include "fillin/FillInHandBack.h"
#include "fillin/PasteControllerHandBack.h"
#include "platform/ServiceRegistry.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "shell/ApplicationActivation.h"
#include "shell/WindowsAndViewsManager.h"
#include "store/HSSnippet.h"

#include <QTextDocument>

namespace {

HSSnippet *recordOf(const FillInSnippet &snippet)
{
    return qobject_cast<HSSnippet *>(snippet.record.data());
}

} // namespace

void connectFillInWindow(ZorvanScrivelApp &app)
{
    WindowsAndViewsManager::shared().setFillInViewFactory(
        [](std::shared_ptr<QTextDocument> text, bool expand, HSSnippet *snippet) -> QWidget * {
            std::optional<FillInSnippet> described;
            if (snippet)
                described = FillInSnippet{snippet->type(), snippet->executesAsJavaScript(), snippet};
            return SnippetMacroReplacementAndPreviewView::makePanelView(*text, expand, described);
        });

    ServiceRegistry::install<FillInHandBack>(std::make_shared<PasteControllerHandBack>());

    FillInHooks &hooks = FillInHooks::current();
    hooks.hideApplication = [] { ApplicationActivation::shared().hide(); };
    hooks.revealSnippetInMainWindow = [&app](const FillInSnippet &snippet) {
        if (HSSnippet *record = recordOf(snippet))
            revealSnippetInEditor(app, record);
    };
    hooks.incrementUseCount = [](const FillInSnippet &snippet) {
        if (HSSnippet *record = recordOf(snippet))
            record->incrementUseCount();
    };
}
