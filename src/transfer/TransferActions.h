#pragma once

#include "store/CategorySelection.h"

#include <QList>

#include <optional>

class Snippet;
class NavigationModel;
class QAction;
class QMenu;
class QObject;
class QWidget;

// The import and export commands as menu entries, for whichever menus the
// application puts them in (the main window's menu bar, the tray menu).
namespace TransferActions {

// "Import…": the file chooser, then the import dispatch.
QAction *makeImportAction(QObject *parent);
// The "Export" menu (MainExportMenu) on the shared navigation model.
QMenu *makeExportMenu(QWidget *parent = nullptr);
// "Print…": the PDF list of the main window's current category, to a printer.
QAction *makePrintAction(QObject *parent);
// The snippets that "Print…" lists for a sidebar selection, in the list's
// order; none without a selection.
QList<Snippet *> snippetsToPrint(const std::optional<CategorySelection> &selection);

} // namespace TransferActions
