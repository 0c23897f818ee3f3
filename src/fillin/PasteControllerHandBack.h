#pragma once

#include "fillin/FillInHandBack.h"

// The fill-in panel's result handed to the insertion engine (PasteController).
class PasteControllerHandBack : public FillInHandBack
{
public:
    void pasteNow(std::shared_ptr<QTextDocument> text) override;
    void copiedAndClosed() override;
    void cancelled() override;
};
