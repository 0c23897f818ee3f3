/*
 * Answers the tray menu's questions to the application from functions a test may set, one per
 * call. An unset question answers false and an unset action does nothing, except quit and paste,
 * which fall back to the base host. paste prefers onPasteMadeText, which gets the text maker
 * itself, over onPaste, which gets a document already made.
 */
#pragma once

#include "shell/tray/StatusMenuHost.h"

#include <QTextDocument>

#include <functional>

// What the tray menu asks of the application, each call answered by the
// test's function when it set one and by the neutral answer otherwise.
class FakeStatusMenuHost final : public StatusMenuHost
{
public:
    std::function<bool()> onIsEditorWindowVisible;
    std::function<void()> onOpenEditorWindow;
    // Set: the Settings submenu offers the settings window.
    std::function<void()> onOpenSettingsWindow;
    std::function<void(const QString &objectID)> onSelectSnippetInEditor;
    std::function<void()> onCloseAllWindows;
    std::function<void()> onActivateApplication;
    std::function<void()> onHideApplication;
    std::function<void()> onQuit;
    std::function<bool()> onIsLoginItemEnabled;
    std::function<void(bool enabled)> onSetLoginItemEnabled;
    std::function<bool()> onIsTrusted;
    // Given the text made on the spot.
    std::function<void(const QTextDocument &text, const InsertedSnippet &snippet, std::function<void()> completion)>
        onPaste;
    // Given what makes the text, as the insertion engine is; before onPaste.
    std::function<void(PasteController::TextMaker makeText, const InsertedSnippet &snippet,
                       std::function<void()> completion)>
        onPasteMadeText;

    bool isEditorWindowVisible() override { return onIsEditorWindowVisible && onIsEditorWindowVisible(); }
    void openEditorWindow() override { call(onOpenEditorWindow); }
    // The settings entry is offered only when a handler is set.
    bool offersSettingsWindow() override { return bool(onOpenSettingsWindow); }
    void openSettingsWindow() override { call(onOpenSettingsWindow); }
    void selectSnippetInEditor(const QString &objectID) override
    {
        if (onSelectSnippetInEditor)
            onSelectSnippetInEditor(objectID);
    }
    void closeAllWindows() override { call(onCloseAllWindows); }
    void activateApplication() override { call(onActivateApplication); }
    void hideApplication() override { call(onHideApplication); }
    void quit() override
    {
        if (onQuit)
            onQuit();
        else
            StatusMenuHost::quit();
    }
    bool isLoginItemEnabled() override { return onIsLoginItemEnabled && onIsLoginItemEnabled(); }
    void setLoginItemEnabled(bool enabled) override
    {
        if (onSetLoginItemEnabled)
            onSetLoginItemEnabled(enabled);
    }
    bool isTrusted() override { return onIsTrusted && onIsTrusted(); }
    void paste(PasteController::TextMaker makeText, const InsertedSnippet &snippet,
               std::function<void()> completion) override
    {
        if (onPasteMadeText)
            onPasteMadeText(std::move(makeText), snippet, std::move(completion));
        else if (onPaste)
            onPaste(*makeText(), snippet, std::move(completion));
        else
            StatusMenuHost::paste(std::move(makeText), snippet, std::move(completion));
    }

private:
    // Runs the handler only when one is set.
    static void call(const std::function<void()> &function)
    {
        if (function)
            function();
    }
};
