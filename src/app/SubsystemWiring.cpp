#include "SubsystemWiring.h"

#include "EditorWiring.h"
#include "FillInWiring.h"
#include "LibraryWiring.h"
#include "LinuxPlatformServices.h"
#include "MacroEditorsWiring.h"
#include "MainMenuWiring.h"
#include "OnboardingWiring.h"
#include "SettingsWiring.h"
#include "SmartWiring.h"
#include "TransferWiring.h"

#include "macros/HSSnippetMacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/ServiceRegistry.h"
#include "shell/ApplicationActivation.h"
#include "shell/ShellHooks.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/ZorvanScrivelApp.h"
#include "shell/statusbar/StatusMenuSetup.h"
#include "store/SettingsController.h"
#include "typing/AccessibilityManager.h"
#include "typing/KeyboardMonitorStartup.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerMonitorInserter.h"
#include "typing/PersistenceMonitorSnippetStore.h"
#include "typing/SoundManager.h"

#include <QTextDocument>

namespace {

void fillShellHooks()
{
    auto hooks = std::make_shared<ShellHooks>();
    hooks->startKeyboardMonitor = [] { startKeyboardMonitor(); };
    hooks->checkAccessibility = [](bool showAlert) { return AccessibilityManager::shared().checkTrusted(showAlert); };
    hooks->clipboardPlainText = [] { return PasteController::shared().clipboardPlainText(); };
    hooks->takeNewSnippetTextRequest = [] {
        PasteController &engine = PasteController::shared();
        const bool requested = engine.newSnippetTextIsAvailable();
        engine.setNewSnippetTextIsAvailable(false);
        return requested;
    };
    hooks->countLabeledMacros = [] {
        const HSSnippetMacroInterpreter &macros = HSSnippetMacroInterpreter::shared();
        return static_cast<int>(macros.labeledMacros(MacroType::date).size()
                                + macros.labeledMacros(MacroType::textField).size()
                                + macros.labeledMacros(MacroType::options).size());
    };
    hooks->expandNestedSnippets = [](QTextDocument &text) {
        HSSnippetMacroInterpreter::shared().expandNestedSnippets(text, {}, 2, true);
    };
    hooks->macroStringOf = [](const MacroTextAttachment *chip) { return chip ? chip->macroString() : QString(); };
    hooks->registerFolderShortcut = registerFolderShortcut;
    ServiceRegistry::install<ShellHooks>(hooks);
}

void connectInsertionEngine(ZorvanScrivelApp &app)
{
    PasteController::Hooks hooks;
    hooks.showFillInWindow = [](const QTextDocument &text, const InsertedSnippet &snippet) {
        HSSnippet *const *record = std::any_cast<HSSnippet *>(&snippet.record);
        WindowsAndViewsManager::shared().showTextReplacementWindow(std::shared_ptr<const QTextDocument>(text.clone()),
                                                                   false, record ? *record : nullptr);
    };
    hooks.isEditorWindowVisible = [] {
        const QWidget *editor = WindowsAndViewsManager::shared().appkitEditorWindow();
        return editor && editor->isVisible();
    };
    hooks.hideApplication = [] { ApplicationActivation::shared().hide(); };
    hooks.showApplication = [] { ApplicationActivation::shared().activateAsRegularApp(true); };
    hooks.openSettings = [&app] { app.openSettingsWindow(); };
    PasteController::shared().setHooks(hooks);
    PasteController::shared().restoreClipboardOfAnInterruptedInsertion();
    SoundManager::shared().setFlashStatusIcon(
        [] { WindowsAndViewsManager::shared().snippetStatusMenuViewController()->flashStatusIcon(); });
}

// The monitor finds snippets in the store and hands them to the engine.
void installKeyboardMonitorServices()
{
    ServiceRegistry::install<MonitorSnippetStore>(std::make_shared<PersistenceMonitorSnippetStore>());
    ServiceRegistry::install<MonitorInserter>(std::make_shared<PasteControllerMonitorInserter>(resolveStoredSnippet));
}

} // namespace

void connectSubsystems(ZorvanScrivelApp &app)
{
    installLinuxPlatformServices();
    SettingsController::shared().setAccessibilityCheck([] { return AccessibilityManager::shared().checkTrusted(true); });
    installKeyboardMonitorServices();
    fillShellHooks();
    connectInsertionEngine(app);
    connectFillInWindow(app);
    connectSnippetEditor();
    connectSmartSnippets(app);
    installStatusMenuServices(makeGlobalShortcuts());
    WindowsAndViewsManager::shared().setStatusMenuFactory([&app] {
        StatusMenuHooks hooks;
        hooks.openSettingsWindow = [&app] { app.openSettingsWindow(); };
        return withTransferEntries(makeStatusMenu(std::move(hooks)));
    });
    connectTransfer();
    connectOnboarding(app);
    connectMainMenu(app);
    connectLibrary(app);
    connectSettingsWindow(app);
    connectMacroEditors(app);
}
