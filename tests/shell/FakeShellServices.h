/*
 * Fake shell services for tests. Each service is a public function member that a test may set.
 * Each override calls the member when it is set and otherwise gives a neutral answer: it does
 * nothing, returns false or no value, or uses the base class's own check.
 */
#pragma once

#include "shell/ShellServices.h"

#include <QTextDocument>

#include <functional>

// The shell's services, each call answered by the test's function when it
// set one and by the neutral answer otherwise.
class FakeShellServices final : public ShellServices
{
public:
    std::function<void()> onStartKeyboardMonitor;
    std::function<bool(bool showAlert)> onCheckAccessibility;
    std::function<std::optional<QString>()> onClipboardPlainText;
    std::function<bool()> onTakeNewSnippetTextRequest;
    std::function<void(const QString &keychainGroup, const QString &loggingSubsystem)> onConfigureKeychain;
    std::function<int()> onCountLabeledMacros;
    std::function<void(QTextDocument &text)> onExpandNestedSnippets;
    std::function<QString(const MacroTextAttachment *chip)> onMacroStringOf;
    std::function<void(Category *folder)> onRegisterFolderShortcut;

    void startKeyboardMonitor() override
    {
        if (onStartKeyboardMonitor)
            onStartKeyboardMonitor();
    }
    bool checkAccessibility(bool showAlert) override
    {
        // Unset, this falls back to the base class's `checkAccessibility` rather than to a fixed
        // answer.
        return onCheckAccessibility ? onCheckAccessibility(showAlert) : ShellServices::checkAccessibility(showAlert);
    }
    std::optional<QString> clipboardPlainText() override
    {
        // Unset, the clipboard reads as holding no plain text.
        return onClipboardPlainText ? onClipboardPlainText() : std::nullopt;
    }
    // Unset, the request counts as not taken.
    bool takeNewSnippetTextRequest() override { return onTakeNewSnippetTextRequest && onTakeNewSnippetTextRequest(); }
    void configureKeychain(const QString &keychainGroup, const QString &loggingSubsystem) override
    {
        if (onConfigureKeychain)
            onConfigureKeychain(keychainGroup, loggingSubsystem);
    }
    void countLabeledMacros(std::function<void(int)> counted) override
    {
        // Unset, the `counted` callback is never called, so a caller waiting for a count gets no
        // answer.
        if (onCountLabeledMacros)
            counted(onCountLabeledMacros());
    }
    void expandNestedSnippets(QTextDocument &text) override
    {
        if (onExpandNestedSnippets)
            onExpandNestedSnippets(text);
    }
    std::optional<QString> macroStringOf(const MacroTextAttachment *chip) override
    {
        // A set function always yields a value, even an empty string; only an unset one gives no
        // value.
        return onMacroStringOf ? std::optional<QString>(onMacroStringOf(chip)) : std::nullopt;
    }
    void registerFolderShortcut(Category *folder) override
    {
        if (onRegisterFolderShortcut)
            onRegisterFolderShortcut(folder);
    }
};
