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
        const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
        PersistenceController &store = PersistenceController::shared();
        QList<HSSnippet *> snippets;
        if (selection && selection->isFolder())
            snippets = store.snippetsInCategory(selection->folder, std::nullopt, MainExportMenu::listOrder());
        else
            snippets = store.snippetsInCategory(nullptr, selection ? selection->type : CategoryType::AllSnippets,
                                                MainExportMenu::listOrder());
        SnippetPDFExporter::print(snippets, QApplication::translate("TransferActions", "Snippets"),
                                  QApplication::activeWindow());
    });
    return action;
}

} // namespace TransferActions
