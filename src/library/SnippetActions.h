#pragma once

#include "store/SnippetType.h"

#include <QList>

class Category;
class Snippet;

// What the user can do to a set of snippets, once for every menu that offers
// it (the snippet list's context and options menus, the main menu's File
// and Edit commands); duplicating and the settings sheet are LibraryCommands.
namespace SnippetActions {

// A new folder holding the snippets, selected and opened in its settings
// sheet as a new folder. Where each snippet came from is remembered until
// the sheet closes, so that cancelling can put them back.
Category *newFolderFromSelection(const QList<Snippet *> &snippets);
// Cancelling a new folder: its snippets go back to the folders they came
// from, and the folder, empty now, is deleted without asking.
void discardNewFolder(Category *folder);
// The sheet of a new folder closed: its origins are no longer needed.
void forgetNewFolder(Category *folder);

// No folder: out of any folder (the All Snippets entry).
void moveToFolder(const QList<Snippet *> &snippets, Category *folder);
void moveToTrash(const QList<Snippet *> &snippets);
// Deletes at once, without asking (offered only inside the trash).
void deletePermanently(const QList<Snippet *> &snippets);
// The type of every snippet; the list scrolls to a changed snippet that is
// selected when it is sorted by type or modification date.
void setType(const QList<Snippet *> &snippets, SnippetType type);
void setCaseSensitivity(const QList<Snippet *> &snippets, CaseSensitivityType type);
// Hands the snippets' own files to other programs: they are put on the
// clipboard as files, to be pasted into a file manager, a mail or a chat.
void share(const QList<Snippet *> &snippets);

} // namespace SnippetActions
