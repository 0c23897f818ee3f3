// The editor of each macro kind, with the minimum height the frame gives it.
// Selection and cursor macros have none.

#include "macroeditors/MacroEditorRegistry.h"
#include "macroeditors/TextFieldMacroEditorView.h"

void registerMacroEditorKinds(MacroEditorRegistry &registry)
{
    registry.add(MacroType::textField, [] { return new TextFieldMacroEditorView; }, 300);
}
