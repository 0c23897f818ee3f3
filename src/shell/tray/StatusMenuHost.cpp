/*
 * Supplies the neutral StatusMenuHost: current() returns the registry's host or a static default.
 * The default's quit stops Qt's event loop, and its paste only logs an error.
 */
#include "shell/tray/StatusMenuHost.h"

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"

#include <QCoreApplication>

StatusMenuHost &StatusMenuHost::current()
{
    if (StatusMenuHost *installed = ServiceRegistry::get<StatusMenuHost>())
        return *installed;
    static StatusMenuHost none;
    return none;
}

void StatusMenuHost::quit()
{
    QCoreApplication::quit();
}

void StatusMenuHost::paste(PasteController::TextMaker, const InsertedSnippet &, std::function<void()>)
{
    // A snippet the user chose must not vanish without a word.
    Log::error("sMhP4qz", QStringLiteral("The chosen snippet has nowhere to go: no insertion engine is installed."));
}
