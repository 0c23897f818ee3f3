/*
 * Creates a snippet where the sidebar selection points and wraps that in a QAction for toolbars
 * and menus.
 */
#include "library/NewSnippetButton.h"

#include "library/CategoryPresentation.h"
#include "shell/NavigationModel.h"
#include "store/PersistenceController.h"

#include <QAction>
#include <QCoreApplication>

namespace NewSnippetButton {

void createSnippet()
{
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    PersistenceController &store = PersistenceController::shared();
    // A folder passes itself; another selection passes its type with no folder; no selection falls
    // back to All Snippets.
    if (selection && selection->isFolder())
        store.newSnippet(selection->folder, CategoryType::Folder);
    else if (selection)
        store.newSnippet(nullptr, selection->type);
    else
        store.newSnippet(nullptr, CategoryType::AllSnippets);
}

QAction *makeAction(QObject *parent)
{
    auto *action = new QAction(CategoryPresentation::themeIcon(QStringLiteral("document-new")),
                               QCoreApplication::translate("NewSnippetButton", "New Snippet"), parent);
    action->setObjectName(QStringLiteral("newSnippetAction"));
    // The action is the connection's context, so the connection ends when the action is deleted.
    QObject::connect(action, &QAction::triggered, action, [] { createSnippet(); });
    return action;
}

} // namespace NewSnippetButton
