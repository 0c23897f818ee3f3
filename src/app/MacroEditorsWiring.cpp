#include "MacroEditorsWiring.h"

#include "library/LibraryHooks.h"
#include "macroeditors/MacroEditorBaseView.h"
#include "shell/ZorvanScrivelApp.h"

void connectMacroEditors(ZorvanScrivelApp &)
{
    LibraryHooks &hooks = LibraryHooks::current();
    hooks.macroEditor = [] { return new MacroEditorBaseView; };
}
