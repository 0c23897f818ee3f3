#pragma once

#include "store/CategoryType.h"

#include <QList>
#include <QString>

#include <functional>

class HSCategory;
class HSSnippet;
class QMenu;
class QWidget;

// What the main window takes from the subsystems above it (the editor, the
// macro editors, import and export, the settings window); the application
// fills these at start-up. An empty hook leaves its place as described.
struct LibraryHooks {
    static LibraryHooks &current();

    // The editor of one snippet in the detail column (text, chips, formatting
    // bar, title and abbreviation fields). Without it the detail shows the
    // snippet's preview alone.
    std::function<QWidget *(HSSnippet *snippet)> snippetEditor;
    // The content of the snippet settings sheet. Without it no sheet opens.
    std::function<QWidget *(HSSnippet *snippet)> snippetSettings;
    // The content of the folder settings sheet. Without it no sheet opens.
    std::function<QWidget *(HSCategory *folder)> folderSettings;
    // The content and detail columns of Examples and Labeled Macros.
    std::function<QWidget *()> examplesList;
    std::function<QWidget *()> exampleDetail;
    std::function<QWidget *()> labeledMacroList;
    // The macro editor: the detail of Labeled Macros and the content of the
    // macro edit sheet. Without it no sheet opens.
    std::function<QWidget *()> macroEditor;
    // The "Insert Macro" menu of the detail's toolbar. Without it the toolbar has none.
    std::function<QMenu *(QWidget *parent)> insertMacroMenu;
    // Adds the actions on the given snippets (the context menu's content) to `menu`.
    std::function<void(QMenu *menu, const QList<HSSnippet *> &snippets, bool showDivider)> snippetActions;
    // Adds the export submenu of one scope to `menu`.
    std::function<void(QMenu *menu, const QString &title, CategoryType type, HSCategory *folder)> exportMenu;
    // Opens the settings window.
    std::function<void()> openSettings;
};
