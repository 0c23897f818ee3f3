/*
 * Carries out the three macro stages by running the shared MacroInterpreter over the text in
 * place, each stage with a set of macro kinds to skip. Each pass's result is turned into an
 * InsertionMacroResult: the special-key arrays become actions in text order, and the input macro
 * types decide whether the fill-in window is needed.
 */
#include "typing/InsertionMacroEngine.h"

#include "macros/MacroInterpreter.h"

namespace {

// Builds the skip set for a pass that handles only `kept`: every other kind from
// MacroTypes::allCases() goes in.
QSet<MacroType> allKindsBut(MacroType kept)
{
    QSet<MacroType> skip;
    for (const MacroType type : MacroTypes::allCases()) {
        if (type != kept)
            skip.insert(type);
    }
    return skip;
}

// The pass's actions (highest position first) in text order.
InsertionMacroResult insertionResult(const MacroProcessingResult &processed)
{
    InsertionMacroResult result;
    result.cursorRange = processed.cursorRange;
    // Walks the arrays from the last index down to get text order. The combination map is keyed by
    // the same index, so an action whose index has no entry keeps no combination.
    for (qsizetype index = processed.specialKeyTypes.size() - 1; index >= 0; --index) {
        InsertionAction action;
        action.type = processed.specialKeyTypes.at(index);
        // QList::value gives a default range if the range list is shorter than the type list.
        action.partRange = processed.rangeOfSpecialKeys.value(index);
        if (const auto combination = processed.combiKeys.constFind(index);
            combination != processed.combiKeys.constEnd())
            action.combination = *combination;
        result.actions.append(action);
    }
    result.needsInput
        = std::any_of(processed.inputMacroTypes.cbegin(), processed.inputMacroTypes.cend(), [](MacroType type) {
              return type == MacroType::textField || type == MacroType::options || type == MacroType::date;
          });
    return result;
}

} // namespace

InsertionMacroResult InterpreterMacroStages::prepare(QTextDocument &text)
{
    const MacroInterpreter &interpreter = MacroInterpreter::shared();
    // Nested snippets are expanded first, so the date-only pass that follows also formats the
    // dates they brought in.
    interpreter.expandNestedSnippets(text, {}, 2, false);
    return insertionResult(
        interpreter.processMacros(text, std::nullopt, false, allKindsBut(MacroType::date), false, false));
}

InsertionMacroResult InterpreterMacroStages::resolveActions(QTextDocument &text)
{
    const QSet<MacroType> skip{MacroType::textField, MacroType::options, MacroType::snippet, MacroType::date,
                               MacroType::cursor};
    InsertionMacroResult result = insertionResult(
        MacroInterpreter::shared().processMacros(text, std::nullopt, false, skip, false, false));
    // This pass skips the fill-in macros rather than resolving them, so it never asks for the
    // fill-in window, whatever the interpreter listed.
    result.needsInput = false;
    return result;
}

InsertionMacroResult InterpreterMacroStages::removeCursor(QTextDocument &part)
{
    InsertionMacroResult result = insertionResult(MacroInterpreter::shared().processMacros(
        part, std::nullopt, false, allKindsBut(MacroType::cursor), false, false));
    result.needsInput = false;
    return result;
}
