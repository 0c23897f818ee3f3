#pragma once

class QMenu;

// The view options of the snippet list and the editor: the sort order in a
// "Sortation" submenu and the toggles of the badges and the editor's
// layout. Every item reads and writes one setting, so every menu that shows
// them agrees.
namespace ViewOptionsMenu {
void addItems(QMenu *menu);
} // namespace ViewOptionsMenu
