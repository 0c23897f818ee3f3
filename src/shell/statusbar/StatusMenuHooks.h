#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QTextDocument;
struct InsertedSnippet;

// What the tray menu asks of the application shell. Unset hooks do nothing
// (or answer false); the shell fills them at start-up.
struct StatusMenuHooks {
    std::function<bool()> isEditorWindowVisible;
    std::function<void()> openEditorWindow;
    // Opens the settings window; without it the Settings submenu holds the toggles only.
    std::function<void()> openSettingsWindow;
    // Selects the snippet in the editor window (its folder, or All Snippets).
    std::function<void(const QString &objectID)> selectSnippetInEditor;
    std::function<void()> closeAllWindows;
    std::function<void()> activateApplication;
    std::function<void()> hideApplication;
    std::function<void()> quit;
    std::function<bool()> isLoginItemEnabled;
    std::function<void(bool)> setLoginItemEnabled;
    // The accessibility check without alert; by default the typing layer's.
    std::function<bool()> isTrusted;
    // The insertion engine; by default PasteController::shared().
    std::function<void(const QTextDocument &text, const InsertedSnippet &snippet, std::function<void()> completion)> paste;
    QIcon statusIcon;
    QIcon hollowStatusIcon;
};
