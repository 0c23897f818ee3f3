#pragma once

#include <QList>

#include <functional>

class Snippet;
class QAction;
class QObject;

// The library's one "Share" command, offered by the snippet menus, the
// detail's toolbar and the summary of several selected snippets. It hands
// the snippets' own files to other programs through SnippetActions::share.
namespace ShareSnippetsAction {

// Shares what `snippets` answers at the moment it is triggered.
QAction *make(std::function<QList<Snippet *>()> snippets, QObject *parent);
// Shares the snippets selected in the main window at the moment it is
// triggered, and is disabled while none is selected.
QAction *makeForSelection(QObject *parent);

} // namespace ShareSnippetsAction
