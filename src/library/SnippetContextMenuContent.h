#pragma once

#include "store/SnippetType.h"

#include <QIcon>
#include <QList>
#include <QString>

class Snippet;
class QMenu;

// The items that act on a set of snippets: share, new folder from them,
// move to a folder, duplicate, type, case sensitivity, their settings, and
// the trash (inside the trash: delete for good). The list's context menu
// shows the settings items under a "Settings" header (`showDivider`), the
// list's options menu without one.
namespace SnippetContextMenuContent {

void addItems(QMenu *menu, const QList<Snippet *> &snippets, bool showDivider);
// "Move to" with "All Snippets" and every folder.
QMenu *addMoveToFolderMenu(QMenu *menu, const QList<Snippet *> &snippets);
// "Move to “Trash”", quoted as the user's language quotes.
QString moveToTrashTitle();
QIcon caseSensitivityImage(CaseSensitivityType type);

} // namespace SnippetContextMenuContent
