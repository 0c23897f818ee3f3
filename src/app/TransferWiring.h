#pragma once

#include <memory>

class StatusMenuController;

// Import and export in the running application: the importer behind the
// store's import dispatch (files opened with the application, the Import
// command), the import sheet made by the window manager, and the import,
// export and print entries of the tray menu's Settings submenu until the
// main window's menu bar carries them.
void connectTransfer();

// The tray menu with the transfer entries added once its menus are set up.
std::unique_ptr<StatusMenuController> withTransferEntries(std::unique_ptr<StatusMenuController> menu);
