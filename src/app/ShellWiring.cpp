/*
 * Implements ShellServices by forwarding each call to the subsystem singleton that does the work.
 * The only state it keeps is a counter for labeled macros of three types. installShellServices
 * registers one instance and turns on help-link handling.
 */
#include "ShellWiring.h"

#include "keychain/ApiKeyStore.h"
#include "macros/LabeledMacroCounter.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/ServiceRegistry.h"
#include "shell/HelpBook.h"
#include "shell/ShellServices.h"
#include "shell/tray/StatusMenuSetup.h"
#include "typing/AccessibilityManager.h"
#include "typing/KeyboardMonitorStartup.h"
#include "typing/PasteController.h"

#include <QTextDocument>

namespace {

class AppShellServices final : public ShellServices
{
public:
    void startKeyboardMonitor() override { ::startKeyboardMonitor(); }

    // showAlert is passed straight through. The tray host makes the same check with false, so it
    // shows no alert.
    bool checkAccessibility(bool showAlert) override { return AccessibilityManager::shared().checkTrusted(showAlert); }

    std::optional<QString> clipboardPlainText() override { return PasteController::shared().clipboardPlainText(); }

    // Reads and clears the engine's flag in one call, so one request is reported as true only
    // once.
    bool takeNewSnippetTextRequest() override
    {
        PasteController &engine = PasteController::shared();
        const bool requested = engine.newSnippetTextIsAvailable();
        engine.setNewSnippetTextIsAvailable(false);
        return requested;
    }

    void configureKeychain(const QString &keychainGroup, const QString &loggingSubsystem) override
    {
        ApiKeyStore::initializeShared(keychainGroup, loggingSubsystem);
    }

    // A part of the snippets at a time as the event loop turns.
    void countLabeledMacros(std::function<void(int)> counted) override { m_labeledMacros.count(std::move(counted)); }

    void expandNestedSnippets(QTextDocument &text) override
    {
        MacroInterpreter::shared().expandNestedSnippets(text, {}, 2, true);
    }

    std::optional<QString> macroStringOf(const MacroTextAttachment *chip) override
    {
        // A null chip yields an empty string rather than no value.
        return chip ? chip->macroString() : QString();
    }

    void registerFolderShortcut(Category *folder) override { ::registerFolderShortcut(folder); }

private:
    // Counts only date, text-field and options macros.
    LabeledMacroCounter m_labeledMacros{{MacroType::date, MacroType::textField, MacroType::options}};
};

} // namespace

void installShellServices()
{
    // connectSubsystems calls this after the platform and keyboard-monitor services are installed,
    // and before the insertion engine is connected.
    ServiceRegistry::install<ShellServices>(std::make_shared<AppShellServices>());
    HelpBook::handleHelpLinks();
}
