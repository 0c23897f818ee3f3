#include "transfer/TransferActions.h"

#include "shell/NavigationModel.h"
#include "store/PersistenceController.h"
#include "transfer/ImportCommand.h"
#include "transfer/MainExportMenu.h"
#include "transfer/SnippetPDFExporter.h"

#include <QAction>
#include <QApplication>
#include <QIcon>

namespace TransferActions {

QAction *makeImportAction(QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(QStringLiteral("document-import")),
                               QApplication::translate("TransferActions", "Import…"), parent);
    action->setObjectName(QStringLiteral("importSnippets"));
    QObject::connect(action, &QAction::triggered, action, [] { ImportCommand::run(QApplication::activeWindow()); });
    return action;
}

QMenu *makeExportMenu(QWidget *parent)
{
    return new MainExportMenu(NavigationModel::shared(), parent);
}

QAction *makePrintAction(QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(QStringLiteral("document-print")),
                               QApplication::translate("TransferActions", "Print…"), parent);
    action->setObjectName(QStringLiteral("printSnippets"));
    action->setShortcut(QKeySequence::Print);
    QObject::connect(action, &QAction::triggered, action, [] {
        SnippetPDFExporter::print(snippetsToPrint(NavigationModel::shared().categorySelection()),
                                  QApplication::translate("TransferActions", "Snippets"), QApplication::activeWindow());
    });
    return action;
}

QList<Snippet *> snippetsToPrint(const std::optional<CategorySelection> &selection)
{
    if (!selection)
        return {};
    PersistenceController &store = PersistenceController::shared();
    if (selection->isFolder())
        return store.snippetsInCategory(selection->folder, std::nullopt, MainExportMenu::listOrder());
    return store.snippetsInCategory(nullptr, selection->type, MainExportMenu::listOrder());
}

} // namespace TransferActions
