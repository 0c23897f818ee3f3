/*
 * Connects every subsystem at startup in a fixed order. Platform, keyboard-monitor and shell
 * services are installed first, so the later steps find them in ServiceRegistry.
 * connectInsertionEngine fills the paste controller's hooks with calls into the window manager,
 * activation and tray. This way the engine reaches windows only through these functions.
 * connectMainMenu runs before connectMacroEditors because the latter wraps the mainMenu builder
 * the former sets.
 */
#include "SubsystemWiring.h"

#include "EditorWiring.h"
#include "FillInWiring.h"
#include "LibraryWiring.h"
#include "LinuxPlatformServices.h"
#include "MacroEditorsWiring.h"
#include "MainMenuWiring.h"
#include "OnboardingWiring.h"
#include "SettingsWiring.h"
#include "ShellWiring.h"
#include "SmartWiring.h"
#include "StatusMenuWiring.h"
#include "TransferWiring.h"
#include "platform/ServiceRegistry.h"
#include "shell/ApplicationActivation.h"
#include "shell/FloatingPanel.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/ZorvanScrivelApp.h"
#include "shell/tray/StatusMenuSetup.h"
#include "shell/tray/TrayMessage.h"
#include "store/SettingsController.h"
#include "typing/AccessibilityManager.h"
#include "typing/OwnWindowKeyPresses.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerMonitorInserter.h"
#include "typing/PersistenceMonitorSnippetStore.h"
#include "typing/SoundManager.h"

#include <QTextDocument>

namespace {

void connectInsertionEngine(ZorvanScrivelApp &app)
{
    PasteController::Hooks hooks;
    hooks.showFillInWindow = [](std::shared_ptr<const QTextDocument> text, const InsertedSnippet &snippet) {
        // any_cast on a pointer returns null when the record holds no Snippet*. The window is then
        // opened without a snippet.
        Snippet *const *record = std::any_cast<Snippet *>(&snippet.record);
        WindowsAndViewsManager::shared().showTextReplacementWindow(std::move(text), false, record ? *record : nullptr);
    };
    hooks.closeFillInWindow = [] { WindowsAndViewsManager::shared().closeTextReplacementWindow(); };
    hooks.fillInWindowHasTheKeyboard = [] {
        const QWidget *panel = WindowsAndViewsManager::shared().textReplacementWindow();
        // Both conditions must hold: the panel is shown, and its native window is the one that has
        // the keyboard.
        return panel->isVisible() && OwnWindowKeyPresses::windowWithTheKeyboard() == panel->windowHandle();
    };
    hooks.isEditorWindowVisible = [] {
        const QWidget *editor = WindowsAndViewsManager::shared().editorWindow();
        return editor && editor->isVisible();
    };
    // The result of hideForInsertion is passed back to the engine.
    hooks.hideApplication = [] { return ApplicationActivation::shared().hideForInsertion(); };
    // The user goes on typing where the snippet went: our windows come back without the keyboard.
    hooks.showApplication = [] { ApplicationActivation::shared().unhideWithoutActivating(); };
    hooks.openSettings = [&app] { app.openSettingsWindow(); };
    hooks.showTrayMessage = [&app](const QString &title, const QString &body, int lifetimeMs) {
        // Clicking the tray message opens the settings window; lifetimeMs comes from the engine.
        showTrayIconMessage(
            title, body, [&app] { app.openSettingsWindow(); }, lifetimeMs);
    };
    PasteController::shared().setHooks(hooks);
    // Called after setHooks, so any clipboard restore from an interrupted earlier insertion has
    // the hooks in place.
    PasteController::shared().restoreClipboardOfAnInterruptedInsertion();
    SoundManager::shared().setFlashStatusIcon(
        [] { WindowsAndViewsManager::shared().trayMenuController()->flashStatusIcon(); });
}

// The monitor finds snippets in the store and hands them to the engine.
void installKeyboardMonitorServices()
{
    ServiceRegistry::install<MonitorSnippetStore>(std::make_shared<PersistenceMonitorSnippetStore>());
    // The inserter is given resolveStoredSnippet as its resolver.
    ServiceRegistry::install<MonitorInserter>(std::make_shared<PasteControllerMonitorInserter>(resolveStoredSnippet));
}

} // namespace

void connectSubsystems(ZorvanScrivelApp &app)
{
    installLinuxPlatformServices();
    // This check passes true, so the accessibility alert may be shown.
    SettingsController::shared().setAccessibilityCheck(
        [] { return AccessibilityManager::shared().checkTrusted(true); });
    installKeyboardMonitorServices();
    installShellServices();
    connectInsertionEngine(app);
    connectFillInWindow(app);
    connectSnippetEditor();
    connectSmartSnippets(app);
    connectStatusMenu(app);
    connectTransfer();
    connectOnboarding(app);
    connectMainMenu(app);
    connectLibrary(app);
    connectSettingsWindow(app);
    // Last, so it wraps the mainMenu that connectMainMenu set and adds the Ctrl+digit shortcuts.
    connectMacroEditors(app);
}
