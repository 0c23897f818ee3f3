/*
 * Adapts the application to the tray menu's StatusMenuHost interface. Most calls are forwarded to
 * shared singletons; the settings window goes through the stored app reference. connectStatusMenu
 * registers the host and gives the status menu services the X11 global shortcuts. It also hands
 * the window manager a factory that adds the import and export entries to each tray menu it makes.
 */
#include "StatusMenuWiring.h"

#include "LinuxPlatformServices.h"
#include "TransferWiring.h"
#include "platform/ServiceRegistry.h"
#include "shell/ApplicationActivation.h"
#include "shell/LoginItem.h"
#include "shell/NavigationModel.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/ZorvanScrivelApp.h"
#include "shell/tray/StatusMenuHost.h"
#include "shell/tray/StatusMenuSetup.h"
#include "typing/AccessibilityManager.h"
#include "typing/PasteController.h"

#include <QWidget>

namespace {

class AppStatusMenuHost final : public StatusMenuHost
{
public:
    explicit AppStatusMenuHost(ZorvanScrivelApp &app)
        : m_app(app)
    {
    }

    bool isEditorWindowVisible() override
    {
        // A minimised one is out of sight: the menu offers to bring it back.
        const QWidget *editor = WindowsAndViewsManager::shared().editorWindow();
        // A missing editor window counts as not visible.
        return editor && editor->isVisible() && !editor->isMinimized();
    }
    void openEditorWindow() override { NavigationModel::shared().setOpenEditorWindow(true); }
    // Always true in this build, so the menu always offers its settings entry.
    bool offersSettingsWindow() override { return true; }
    void openSettingsWindow() override { m_app.openSettingsWindow(); }
    void selectSnippetInEditor(const QString &objectID) override { ::selectSnippetInEditor(objectID); }
    void closeAllWindows() override { WindowsAndViewsManager::shared().closeAllWindows(); }
    void activateApplication() override { ApplicationActivation::shared().activateAsRegularApp(true); }
    void hideApplication() override { ApplicationActivation::shared().hide(); }
    // Quits the same way as the main menu's quit command, closing sheets before terminating.
    void quit() override { ApplicationActivation::shared().closeSheetsAndTerminate(); }
    bool isLoginItemEnabled() override { return LoginItem::isEnabled(); }
    void setLoginItemEnabled(bool enabled) override { LoginItem::setEnabled(enabled); }
    // Passes false, checking without an alert, unlike the settings controller's check, which
    // passes true.
    bool isTrusted() override { return AccessibilityManager::shared().checkTrusted(false); }
    void paste(PasteController::TextMaker makeText, const InsertedSnippet &snippet,
               std::function<void()> completion) override
    {
        PasteController::shared().pasteMadeText(std::move(makeText), snippet, std::nullopt, std::move(completion));
    }

private:
    // A plain reference: app must outlive this host, which the registry keeps.
    ZorvanScrivelApp &m_app;
};

} // namespace

void connectStatusMenu(ZorvanScrivelApp &app)
{
    ServiceRegistry::install<StatusMenuHost>(std::make_shared<AppStatusMenuHost>(app));
    installStatusMenuServices(makeGlobalShortcuts());
    // Called each time the window manager makes a tray menu, so each menu gets the transfer
    // entries.
    WindowsAndViewsManager::shared().setStatusMenuFactory([] { return withTransferEntries(makeStatusMenu()); });
}
