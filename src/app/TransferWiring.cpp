#include "TransferWiring.h"

#include "platform/ServiceRegistry.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/statusbar/SnippetStatusBarMenuViewController.h"
#include "transfer/ExportController.h"
#include "transfer/HSImportSnippetsViewController.h"
#include "transfer/TransferActions.h"
#include "transfer/TransferImportHandler.h"

#include <QMenu>

void connectTransfer()
{
    WindowsAndViewsManager &windows = WindowsAndViewsManager::shared();
    windows.setImportWindowFactory([] { return new HSImportSnippetsViewController(); });
    ServiceRegistry::install<SnippetImportHandler>(std::make_shared<TransferImportHandler>([] {
        WindowsAndViewsManager &manager = WindowsAndViewsManager::shared();
        manager.loadImportSnippetsWindowController();
        return manager.importSnippetsWindowController();
    }));
    // The export choosers hang on the main window when there is one.
    QObject::connect(&windows, &WindowsAndViewsManager::appkitEditorWindowChanged, &ExportController::shared(),
                     [] { ExportController::shared().setParentWindow(WindowsAndViewsManager::shared().appkitEditorWindow()); });
}

std::unique_ptr<StatusMenuController> withTransferEntries(std::unique_ptr<StatusMenuController> menu)
{
    auto *tray = dynamic_cast<SnippetStatusBarMenuViewController *>(menu.get());
    if (!tray)
        return menu;
    // The Settings submenu exists once the launch has set the menus up.
    QObject::connect(tray->snippetsMenu(), &QMenu::aboutToShow, tray, [tray] {
        QMenu *settings = tray->preferenceMenu();
        if (!settings || settings->findChild<QAction *>(QStringLiteral("importSnippets")))
            return;
        settings->addSeparator();
        settings->addAction(TransferActions::makeImportAction(settings));
        settings->addMenu(TransferActions::makeExportMenu(settings));
        settings->addAction(TransferActions::makePrintAction(settings));
    });
    return menu;
}
