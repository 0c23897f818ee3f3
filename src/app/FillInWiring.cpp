/*
 * Wires the fill-in view into the application. The window manager gets a factory that builds the
 * panel view from a text, an expand flag and an optional snippet. The service registry gets two
 * services: the paste hand-back, and AppFillInServices, which turns the view's requests into app,
 * editor, store and smart-button calls. Requests about a snippet are dropped when its record
 * pointer is null.
 */
#include "FillInWiring.h"

#include "EditorReveal.h"
#include "fillin/FillInHandBack.h"
#include "fillin/FillInServices.h"
#include "fillin/PasteControllerHandBack.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "platform/ServiceRegistry.h"
#include "shell/ApplicationActivation.h"
#include "shell/WindowsAndViewsManager.h"
#include "smart/SmartGenerationButtons.h"
#include "store/Snippet.h"

#include <QTextDocument>

namespace {

Snippet *recordOf(const FillInSnippet &snippet)
{
    // Null when the FillInSnippet carries no record; callers then do nothing.
    return snippet.record.data();
}

class AppFillInServices final : public FillInServices
{
public:
    explicit AppFillInServices(ZorvanScrivelApp &app)
        : m_app(app)
    {
    }

    void hideApplication() override { ApplicationActivation::shared().hide(); }
    void revealSnippetInMainWindow(const FillInSnippet &snippet) override
    {
        if (Snippet *record = recordOf(snippet))
            revealSnippetInEditor(m_app, record);
    }
    void incrementUseCount(const FillInSnippet &snippet) override
    {
        if (Snippet *record = recordOf(snippet))
            record->incrementUseCount();
    }
    QWidget *makeGenerationButtons(SnippetMacroReplacementAndPreviewView &view) override
    {
        // A new set of buttons for each view that asks, bound to that view.
        return new SmartGenerationButtons(view);
    }

private:
    ZorvanScrivelApp &m_app;
};

} // namespace

void connectFillInWindow(ZorvanScrivelApp &app)
{
    WindowsAndViewsManager::shared().setFillInViewFactory(
        [](std::unique_ptr<QTextDocument> text, bool expand, Snippet *snippet) -> QWidget * {
            std::optional<FillInSnippet> described;
            // With no snippet, the panel gets no description, only the text and the expand flag.
            if (snippet)
                described = FillInSnippet{snippet->type(), snippet->executesAsJavaScript(), snippet};
            return SnippetMacroReplacementAndPreviewView::makePanelView(std::move(text), expand, described);
        });

    ServiceRegistry::install<FillInHandBack>(std::make_shared<PasteControllerHandBack>());
    ServiceRegistry::install<FillInServices>(std::make_shared<AppFillInServices>(app));
}
