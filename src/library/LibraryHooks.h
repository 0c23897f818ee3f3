#pragma once

#include "store/CategoryType.h"

#include <QList>
#include <QString>

#include <functional>

class HSCategory;
class HSSnippet;
class QMenu;
class QMimeData;
class QTextDocument;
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
    // The content and detail columns of Labeled Macros.
    std::function<QWidget *()> labeledMacroList;
    // The macro editor: the detail of Labeled Macros and the content of the
    // macro edit sheet. Without it no sheet opens.
    std::function<QWidget *()> macroEditor;
    // The "Insert Macro" menu of the detail's toolbar. Without it the toolbar has none.
    std::function<QMenu *(QWidget *parent)> insertMacroMenu;
    // Adds the export submenu of one scope to `menu`.
    std::function<void(QMenu *menu, const QString &title, CategoryType type, HSCategory *folder)> exportMenu;
    // The drag data of snippets dragged out of the list (their own files and
    // object URIs). Without it the rows cannot be dragged.
    std::function<QMimeData *(const QList<HSSnippet *> &snippets)> dragData;
    // A read-only view of a snippet text with its macros as chips (the
    // examples' text). Without it the text shows its macro strings.
    std::function<QWidget *(const QTextDocument &text)> readOnlySnippetText;
    // Opens the settings window.
    std::function<void()> openSettings;
};
