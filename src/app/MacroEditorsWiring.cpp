#include "MacroEditorsWiring.h"

#include "editor/SnippetTextEdit.h"
#include "macroeditors/MacroInsertionMenuView.h"
#include "shell/ZorvanScrivelApp.h"

#include <QMainWindow>

namespace {

// The Ctrl+digit keys of the "Insert Macro" entries, held once by the main
// window (the Edit menu shows the menu itself).
void addInsertMacroShortcuts(QMainWindow *window)
{
    window->addActions(MacroInsertionMenuView::makeShortcutActions(window));
}

} // namespace

void connectMacroEditors(ZorvanScrivelApp &app)
{
    SnippetTextEdit::setContextMenuAddition(
        [](QMenu *menu) { menu->addMenu(new MacroInsertionMenuView(menu)); });

    ZorvanScrivelApp::SceneContents &contents = app.sceneContents();
    contents.mainMenu = [previous = contents.mainMenu](QMainWindow *window) {
        if (previous)
            previous(window);
        addInsertMacroShortcuts(window);
    };
}
