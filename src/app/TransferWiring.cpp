#include "TransferWiring.h"

#include "platform/ServiceRegistry.h"
#include "shell/StatusMenuController.h"
#include "shell/WindowsAndViewsManager.h"
#include "transfer/ExportController.h"
#include "transfer/ImportWindow.h"
#include "transfer/SnippetImporter.h"
#include "transfer/TransferActions.h"
#include "transfer/TransferImportHandler.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <malloc.h>

namespace {

// What a finished import leaves to do on its own (titles, search texts)
// is done within this time.
constexpr int kImportSettlesMs = 3000;

} // namespace

void connectTransfer()
{
    WindowsAndViewsManager &windows = WindowsAndViewsManager::shared();
    windows.setImportWindowFactory([] { return new ImportWindow(); });
    ServiceRegistry::install<SnippetImportHandler>(std::make_shared<TransferImportHandler>([] {
        WindowsAndViewsManager &manager = WindowsAndViewsManager::shared();
        manager.loadImportSnippetsWindowController();
        return manager.importSnippetsWindowController();
    }));
    // An import frees what it read (files, archives, rows) in pieces that
    // glibc keeps for reuse, hundreds of megabytes for big pictures: they are
    // given back once it is over, as after the launch.
    QObject::connect(&SnippetImporter::shared(), &SnippetImporter::importFinished, qApp,
                     [] { QTimer::singleShot(kImportSettlesMs, qApp, [] { malloc_trim(0); }); });
    // The export choosers hang on the main window when there is one.
    QObject::connect(&windows, &WindowsAndViewsManager::editorWindowChanged, &ExportController::shared(), [] {
        ExportController::shared().setParentWindow(WindowsAndViewsManager::shared().editorWindow());
    });
}

namespace {

// The tray's "Settings" submenu: a child menu of the tray's snippet menu.
QMenu *traySettingsMenu()
{
    const QString title = QCoreApplication::translate("TrayMenuController", "Settings");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *tray = qobject_cast<QMenu *>(window);
        if (!tray || !window->inherits("TrayMenu"))
            continue;
        for (QMenu *submenu : tray->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
            if (submenu->title() == title && tray->actions().contains(submenu->menuAction()))
                return submenu;
        }
    }
    return nullptr;
}

// The tray menu as it is, with the transfer entries added to its Settings
// submenu once the launch has set its menus up.
class TrayMenuWithTransfer final : public StatusMenuController
{
public:
    explicit TrayMenuWithTransfer(std::unique_ptr<StatusMenuController> tray)
        : m_tray(std::move(tray))
    {
    }

    void setUpMenus() override
    {
        m_tray->setUpMenus();
        QMenu *settings = traySettingsMenu();
        if (!settings || settings->findChild<QAction *>(QStringLiteral("importSnippets")))
            return;
        settings->addSeparator();
        settings->addAction(TransferActions::makeImportAction(settings));
        settings->addMenu(TransferActions::makeExportMenu(settings));
        settings->addAction(TransferActions::makePrintAction(settings));
    }
    void popUpMenu(Category *folder, bool senderIsShortcut) override { m_tray->popUpMenu(folder, senderIsShortcut); }
    void flashStatusIcon() override { m_tray->flashStatusIcon(); }

private:
    std::unique_ptr<StatusMenuController> m_tray;
};

} // namespace

std::unique_ptr<StatusMenuController> withTransferEntries(std::unique_ptr<StatusMenuController> menu)
{
    return std::make_unique<TrayMenuWithTransfer>(std::move(menu));
}
