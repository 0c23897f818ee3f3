#include "MacroEditorsWiring.h"

#include "editor/HSSnippetEditorTextView.h"
#include "library/LibraryHooks.h"
#include "macroeditors/MacroEditorBaseView.h"
#include "macroeditors/MacroInsertionMenu.h"
#include "macroeditors/MacroListView.h"
#include "shell/ZorvanScrivelApp.h"

#include <QMainWindow>
#include <QMenuBar>

namespace {

// The main window's "Insert Macro" menu, and the Ctrl+digit keys of its entries.
void addInsertMacroMenu(QMainWindow *window)
{
    window->menuBar()->addMenu(new MacroInsertionMenu(window));
    window->addActions(MacroInsertionMenu::makeShortcutActions(window));
}

} // namespace

void connectMacroEditors(ZorvanScrivelApp &app)
{
    LibraryHooks &hooks = LibraryHooks::current();
    hooks.macroEditor = [] { return new MacroEditorBaseView; };
    hooks.labeledMacroList = [] { return new MacroListView; };
    hooks.insertMacroMenu = [](QWidget *parent) { return new MacroInsertionMenu(parent); };

    HSSnippetEditorTextView::setContextMenuAddition([](QMenu *menu) { menu->addMenu(new MacroInsertionMenu(menu)); });

    ZorvanScrivelApp::SceneContents &contents = app.sceneContents();
    contents.mainMenu = [previous = contents.mainMenu](QMainWindow *window) {
        if (previous)
            previous(window);
        addInsertMacroMenu(window);
    };
}
