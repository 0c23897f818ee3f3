#include "fillin/PasteControllerHandBack.h"

#include "typing/PasteController.h"

void PasteControllerHandBack::pasteNow(std::shared_ptr<QTextDocument> text)
{
    PasteController &engine = PasteController::shared();
    engine.setSnippetText(std::move(text));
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
