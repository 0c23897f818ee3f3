#include "fillin/PasteControllerHandBack.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "typing/PasteController.h"

FillInHandBack &FillInHandBack::current()
{
    if (FillInHandBack *installed = ServiceRegistry::get<FillInHandBack>())
        return *installed;
    // The application installs the engine's hand-back at start-up; a panel
    // without one is a wiring fault, said in the log rather than papered over.
    class Unconnected final : public FillInHandBack
    {
        void pasteNow(const QTextDocument &) override { dropped(); }
        void copiedAndClosed() override { dropped(); }
        void cancelled() override { dropped(); }
        static void dropped()
        {
            Log::error("fIhB7nq", QStringLiteral("The fill-in window's result has nowhere to go: no hand-back is installed."));
        }
    };
    static Unconnected unconnected;
    return unconnected;
}

FillInHooks &FillInHooks::current()
{
    static FillInHooks hooks;
    return hooks;
}

void PasteControllerHandBack::pasteNow(const QTextDocument &text)
{
    PasteController &engine = PasteController::shared();
    engine.setSnippetText(text);
    // The engine gives the target window the focus back before it types.
    engine.performPaste();
}

void PasteControllerHandBack::copiedAndClosed()
{
    PasteController &engine = PasteController::shared();
    // Keys typed into the panel or a queued delimiter must not follow a copy.
    engine.clearMissedEvents();
    engine.finishCopyOnly();
}

void PasteControllerHandBack::cancelled()
{
    PasteController::shared().cancelInsertion();
}
