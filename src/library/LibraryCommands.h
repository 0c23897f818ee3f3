#pragma once

#include <QList>
#include <QSet>

class Category;
class Snippet;

// The library's commands that several menus offer (the main menu, the
// sidebar's and the list's context menus), so that each runs one way.
namespace LibraryCommands {

// A new, empty, uniquely titled folder, selected, with its settings sheet open.
void addFolder();
// Copies of the snippets in their folders; nothing for none.
void duplicate(const QList<Snippet *> &snippets);
// Moves copies with the same content to the trash, over every live snippet.
void removeAllDuplicates();
// Opens the snippet settings sheet of `snippet`.
void showSnippetSettings(Snippet *snippet);
// Opens the settings sheet of `folder`; the folder already being edited stays as it is.
void showFolderSettings(Category *folder);

// The snippets of a selection in a stable order (the list's order of records).
QList<Snippet *> ordered(const QSet<Snippet *> &snippets);

} // namespace LibraryCommands
