#include "fillin/FillInHandBack.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"

FillInHandBack &FillInHandBack::current()
{
    if (FillInHandBack *installed = ServiceRegistry::get<FillInHandBack>())
        return *installed;
    // The application installs the engine's hand-back at start-up; a panel
    // without one is a wiring fault, said in the log rather than papered over.
    class Unconnected final : public FillInHandBack
    {
        void pasteNow(std::shared_ptr<QTextDocument>) override { dropped(); }
        void copiedAndClosed() override { dropped(); }
        void cancelled() override { dropped(); }
        static void dropped()
        {
            Log::error("fIhB7nq",
                       QStringLiteral("The fill-in window's result has nowhere to go: no hand-back is installed."));
        }
    };
    static Unconnected unconnected;
    return unconnected;
}
