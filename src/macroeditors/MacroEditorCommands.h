#pragma once

#include "macros/LabeledMacro.h"
#include "macros/MacroType.h"

#include <QString>

#include <optional>

class LabeledMacroKindEditor;
class MacroKindEditor;
class QWidget;

// What the command bars of the macro editors do: the only place where an
// edited macro reaches the snippets.
namespace MacroEditorCommands {

// Closes the sheet (the opened chip is let go); nothing happens without one.
void close();

// Whether the main window shows the Labeled Macros category (the editor is its detail column).
bool macrosCategoryShown();

// The title of the labelled bar's save button and whether it saves every
// macro with the label, for the entry of the label typed.
struct SaveMode {
    QString title;
    bool saveAll = false;
};
SaveMode labeledSaveMode(const std::optional<LabeledMacro> &currentMacroLabel);

// Writes `macroString` into the opened chip, found by identity in the
// selected snippet's text after the editor's pending save has run. False,
// with a message beside `messageParent`, when that chip is no longer in the
// snippet: nothing is written then.
bool saveIntoOpenedChip(MacroType type, const QString &macroString, QWidget *messageParent);

// The labelled bar's save; see LabeledMacroEditorCommandsView.
void saveLabeledMacro(LabeledMacroKindEditor &editor, bool saveAll, bool chipSelected);
// The unlabelled bar's save: the opened chip only, then the sheet closes.
void saveUnlabeledMacro(MacroKindEditor &editor);
// Shows in the editor the first macro of the kind that carries the entry's label.
void replaceWithLabeledMacro(LabeledMacroKindEditor &editor, const LabeledMacro &entry);

} // namespace MacroEditorCommands
