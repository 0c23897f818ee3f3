/*
 * Builds the Share command. make wraps a snippet provider in a QAction that, when triggered,
 * passes the provider's current answer to SnippetActions::share. makeForSelection supplies the
 * main window's selected snippets as that provider and keeps the action's enabled state in step
 * with NavigationModel's selection signal.
 */
#include "library/ShareSnippetsAction.h"

#include "library/CategoryPresentation.h"
#include "library/SnippetActions.h"
#include "shell/NavigationModel.h"

#include <QAction>
#include <QCoreApplication>

namespace ShareSnippetsAction {

QAction *make(std::function<QList<Snippet *>()> snippets, QObject *parent)
{
    auto *action = new QAction(CategoryPresentation::themeIcon(QStringLiteral("document-send")),
                               QCoreApplication::translate("ShareSnippetsAction", "Share"), parent);
    action->setObjectName(QStringLiteral("shareAction"));
    // There is no share sheet to hand the files to: they go to the clipboard.
    action->setToolTip(QCoreApplication::translate(
        "ShareSnippetsAction", "Copies the snippet files, to paste them into a file manager, a mail or a chat."));
    // The action itself is the connection's context, so the handler goes away with it. The
    // provider is moved into the lambda and is called only when the action is triggered.
    QObject::connect(action, &QAction::triggered, action,
                     [snippets = std::move(snippets)] { SnippetActions::share(snippets()); });
    return action;
}

QAction *makeForSelection(QObject *parent)
{
    NavigationModel &navigation = NavigationModel::shared();
    QAction *action = make([&navigation] { return navigation.selectedSnippets().values(); }, parent);
    // This sets the initial state once, because the connection below reacts only to later
    // selection changes.
    action->setEnabled(!navigation.selectedSnippets().isEmpty());
    QObject::connect(&navigation, &NavigationModel::selectedSnippetsChanged, action,
                     [action, &navigation] { action->setEnabled(!navigation.selectedSnippets().isEmpty()); });
    return action;
}

} // namespace ShareSnippetsAction
