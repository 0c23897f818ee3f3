#pragma once

#include <memory>

class QTextDocument;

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
    // target window gets the keyboard back before anything is typed. The
    // text is the insertion's from then on (a long one is not copied again).
    virtual void pasteNow(std::shared_ptr<QTextDocument> text) = 0;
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
