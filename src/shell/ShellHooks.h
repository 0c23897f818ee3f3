#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HSCategory;
class MacroTextAttachment;
class QTextDocument;

// Where the shell calls subsystems that are not the store: the keyboard
// monitor, the accessibility check, the insertion engine's clipboard, the
// key store, the macro engine and the folder shortcuts. The application fills
// these at start-up (src/app); an empty hook does nothing and answers the
// neutral value, so the shell runs before every subsystem is there, and tests
// fill only what they watch.
struct ShellHooks {
    // The installed hooks, or empty ones.
    static ShellHooks &current();

    // Creates the keyboard monitor, which starts itself when abbreviations are enabled.
    std::function<void()> startKeyboardMonitor;
    // Checks the accessibility permission; when missing, switches abbreviations,
    // corrections and Auto-Paste off. Answers whether it is granted.
    std::function<bool(bool showAlert)> checkAccessibility;
    // The clipboard's plain text, when it holds any.
    std::function<std::optional<QString>()> clipboardPlainText;
    // Reads and clears the insertion engine's "new snippet text is available" flag.
    std::function<bool()> takeNewSnippetTextRequest;

    // Sets the key store up for its access group.
    std::function<void(const QString &keychainGroup, const QString &loggingSubsystem)> configureKeychain;

    // The number of labelled date, text-field and options macros.
    std::function<int()> countLabeledMacros;
    // Expands the nested snippets of `text` in place (no abbreviations visited,
    // depth 2, image flag set). The shell hands it copies only.
    std::function<void(QTextDocument &text)> expandNestedSnippets;
    // The macro string a chip stands for.
    std::function<QString(const MacroTextAttachment *chip)> macroStringOf;

    // Registers a folder's global shortcut as the shortcut registrar does.
    std::function<void(HSCategory *folder)> registerFolderShortcut;
};
