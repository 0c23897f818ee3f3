#pragma once

#include "typing/PasteController.h"

#include <QString>

#include <functional>

// What the tray menu asks of the application around it: its windows, its
// activation, the login item, the accessibility check and the insertion
// engine. The application installs its implementation in the ServiceRegistry
// at start-up (src/app). Without one each call does nothing and answers
// false, except that Quit still quits and a chosen snippet is logged as
// having nowhere to go; tests install a fake.
class StatusMenuHost
{
public:
    virtual ~StatusMenuHost() = default;

    // The installed host, or the neutral one.
    static StatusMenuHost &current();

    virtual bool isEditorWindowVisible() { return false; }
    virtual void openEditorWindow() {}
    // Whether the Settings submenu offers the settings window; without it
    // the submenu holds the toggles only.
    virtual bool offersSettingsWindow() { return false; }
    virtual void openSettingsWindow() {}
    // Selects the snippet in the editor window (its folder, or All Snippets).
    virtual void selectSnippetInEditor(const QString & /*objectID*/) {}
    virtual void closeAllWindows() {}
    virtual void activateApplication() {}
    virtual void hideApplication() {}
    // Quits; without a host, at once.
    virtual void quit();
    virtual bool isLoginItemEnabled() { return false; }
    virtual void setLoginItemEnabled(bool /*enabled*/) {}
    // The accessibility check without alert.
    virtual bool isTrusted() { return false; }
    // Inserts the snippet's text, made by `makeText` away from the window's
    // thread; `completion` runs once it went out.
    virtual void paste(PasteController::TextMaker makeText, const InsertedSnippet &snippet,
                       std::function<void()> completion);
};
