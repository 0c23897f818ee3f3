#pragma once

#include <QString>

#include <functional>
#include <optional>

class Category;
class MacroTextAttachment;
class QTextDocument;

// What the shell asks of the subsystems beside and above it: the keyboard
// monitor, the accessibility check, the insertion engine's clipboard, the key
// store, the macro engine and the folder shortcuts. The application installs
// its implementation in the ServiceRegistry at start-up (src/app). Without
// one, each call does nothing and answers the neutral value, so the shell
// runs before every subsystem is there; tests override what they watch.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // The installed services, or the neutral ones.
    static ShellServices &current();

    // Creates the keyboard monitor, which starts itself when abbreviations are enabled.
    virtual void startKeyboardMonitor() {}
    // Checks the accessibility permission; when missing, switches abbreviations,
    // corrections and Auto-Paste off. Answers whether it is granted.
    virtual bool checkAccessibility(bool /*showAlert*/) { return false; }
    // The clipboard's plain text, when it holds any.
    virtual std::optional<QString> clipboardPlainText() { return std::nullopt; }
    // Reads and clears the insertion engine's "new snippet text is available" flag.
    virtual bool takeNewSnippetTextRequest() { return false; }

    // Sets the key store up for its access group.
    virtual void configureKeychain(const QString & /*keychainGroup*/, const QString & /*loggingSubsystem*/) {}

    // Counts the labelled date, text-field and options macros; `counted`
    // follows with the number, from the event loop (never when no macro
    // engine is there).
    virtual void countLabeledMacros(std::function<void(int)> /*counted*/) {}
    // Expands the nested snippets of `text` in place (no abbreviations visited,
    // depth 2, image flag set). The shell hands it copies only.
    virtual void expandNestedSnippets(QTextDocument & /*text*/) {}
    // The macro string a chip stands for; none when no macro engine is there.
    virtual std::optional<QString> macroStringOf(const MacroTextAttachment * /*chip*/) { return std::nullopt; }

    // Registers a folder's global shortcut as the shortcut registrar does.
    virtual void registerFolderShortcut(Category * /*folder*/) {}
};
