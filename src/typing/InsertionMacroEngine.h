#pragma once

#include "macros/MacroProcessingResult.h"
#include "macros/TextRange.h"

#include <QList>
#include <QString>

#include <optional>

class QTextDocument;

// One insertion action of a snippet's text: a key press, a key combination or
// clipboard or selection content, with the part of the text that follows it.
struct InsertionAction {
    QString type; // "selectionText", "clipboard", "clipboardText", "combi", "return", "tab", ...
    TextRange partRange; // the text from this action up to the next one
    // "combi": the key code and modifier flags; none when the combination is missing.
    std::optional<KeyCombination> combination;

    // Clipboard or selection content, pasted in the action's place.
    bool pastesContent() const
    {
        return type == QLatin1String("clipboard") || type == QLatin1String("clipboardText")
            || type == QLatin1String("selectionText");
    }
};

// What one macro pass reports to the insertion engine.
struct InsertionMacroResult {
    std::optional<TextRange> cursorRange;
    // In text order (lowest position first).
    QList<InsertionAction> actions;
    // Text-field, options or date-picker macros remain: the fill-in window is needed.
    bool needsInput = false;
};

// The three macro stages of an insertion, provided by the macro engine.
// All run on the GUI thread and change the text in place.
class InsertionMacroEngine
{
public:
    virtual ~InsertionMacroEngine() = default;

    // Snippet macros replaced by the referenced snippets' texts (depth 2,
    // loops cut), then dates formatted; every other macro stays.
    virtual InsertionMacroResult prepare(QTextDocument &text) = 0;

    // Clipboard, selection and key-press macros become actions; fill-in,
    // snippet and cursor macros are left (leftover dates are dropped).
    virtual InsertionMacroResult resolveActions(QTextDocument &text) = 0;

    // Cursor macros removed from a part; the range of the first one.
    virtual InsertionMacroResult removeCursor(QTextDocument &part) = 0;
};

// The stages through the macro engine (MacroInterpreter).
class InterpreterMacroStages : public InsertionMacroEngine
{
public:
    InsertionMacroResult prepare(QTextDocument &text) override;
    InsertionMacroResult resolveActions(QTextDocument &text) override;
    InsertionMacroResult removeCursor(QTextDocument &part) override;
};
