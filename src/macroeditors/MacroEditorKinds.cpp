// The editor of each macro kind, with the minimum height the frame gives it.
// Selection and cursor macros have none.

#include "macroeditors/ClipboardMacroEditorView.h"
#include "macroeditors/DateAndTimeMacroEditorView.h"
#include "macroeditors/KeyMacroEditorView.h"
#include "macroeditors/MacroEditorRegistry.h"
#include "macroeditors/OptionsMacroEditorView.h"
#include "macroeditors/SnippetMacroEditorView.h"
#include "macroeditors/TextFieldMacroEditorView.h"

void registerMacroEditorKinds(MacroEditorRegistry &registry)
{
    registry.add(
        MacroType::textField, [] { return new TextFieldMacroEditorView; }, 300);
    registry.add(
        MacroType::options, [] { return new OptionsMacroEditorView; }, 450);
    registry.add(
        MacroType::date, [] { return new DateAndTimeMacroEditorView; }, 450);
    registry.add(MacroType::snippet, [] { return new SnippetMacroEditorView; });
    registry.add(MacroType::clipboard, [] { return new ClipboardMacroEditorView; });
    registry.add(MacroType::key, [] { return new KeyMacroEditorView; });
}
