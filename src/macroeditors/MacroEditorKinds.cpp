// The editor of each macro kind, with the minimum height the frame gives it.
// Selection and cursor macros have none.

#include "macroeditors/DateAndTimeMacroEditorView.h"
#include "macroeditors/MacroEditorRegistry.h"
#include "macroeditors/OptionsMacroEditorView.h"
#include "macroeditors/TextFieldMacroEditorView.h"

void registerMacroEditorKinds(MacroEditorRegistry &registry)
{
    registry.add(MacroType::textField, [] { return new TextFieldMacroEditorView; }, 300);
    registry.add(MacroType::options, [] { return new OptionsMacroEditorView; }, 450);
    registry.add(MacroType::date, [] { return new DateAndTimeMacroEditorView; }, 450);
}
