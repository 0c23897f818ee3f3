// Short previews of macros for chips, fill-in rows and the labelled-macro list.

#include "macros/DateFormatting.h"
#include "macros/MacroInterpreter.h"
#include "macros/KeyCombinationText.h"
#include "macros/MacroSnippetStore.h"
#include "platform/ServiceRegistry.h"

#include <QCoreApplication>

namespace {

QString nonEmpty(const std::optional<QString> &value)
{
    // An absent argument and an empty argument both read as the empty string.
    return value.value_or(QString());
}

} // namespace

QString MacroInterpreter::previewString(const QString &macroString, std::optional<MacroType> type) const
{
    // When the caller already knows the kind, the macro string is not parsed for it.
    if (!type)
        type = macroType(macroString);
    if (!type) {
        // "%selection%" has no kind of its own in the grammar.
        if (macroString.contains(u"%selection%"))
            return MacroTypes::title(MacroType::selection);
        return macroString;
    }

    const QString label = nonEmpty(macroArgumentValue(macroString, u"name"));
    switch (*type) {
    case MacroType::textField:
    case MacroType::options:
        return label.isEmpty() ? MacroTypes::title(*type) : label;
    case MacroType::date:
        // An unlabelled date macro shows its own rendering for the current moment, with its date
        // math applied.
        return label.isEmpty() ? dateString(macroString, DateFormatting::now(), true) : label;
    case MacroType::snippet: {
        const QString abbreviation = nonEmpty(macroArgumentValue(macroString, u"abbreviation"));
        if (abbreviation.isEmpty())
            return QCoreApplication::translate("MacroInterpreter", "Snippet not set");
        // When no store is installed in the registry, the preview is "Snippet not found", the same
        // as for an unknown abbreviation.
        MacroSnippetStore *store = ServiceRegistry::get<MacroSnippetStore>();
        const std::shared_ptr<MacroSnippet> snippet = store ? store->snippetForAbbreviation(abbreviation) : nullptr;
        if (!snippet)
            return QCoreApplication::translate("MacroInterpreter", "Snippet not found");
        return snippet->title();
    }
    case MacroType::clipboard:
    case MacroType::selection:
    case MacroType::cursor:
        return MacroTypes::title(*type);
    case MacroType::key: {
        const QString value = nonEmpty(macroArgumentValue(macroString, u"value"));
        // A "value" argument decides the preview on its own: an unknown value shows the kind's
        // title and does not fall back to code and modFlags.
        if (!value.isEmpty()) {
            if (const auto key = SpecialKeyMacroValues::fromRawValue(value))
                return SpecialKeyMacroValues::displayLabel(*key);
            return MacroTypes::title(MacroType::key);
        }
        if (const auto combination = keyCombination(macroString)) {
            if (const auto text = keyCombinationText(combination->keyCode, combination->modifierFlags))
                return *text;
        }
        return MacroTypes::title(MacroType::key);
    }
    }
    // Reached only when the switch handles no case for the kind.
    return MacroTypes::title(*type);
}

void MacroInterpreter::keepLabeledMacroStrings(bool onlyLabeled, QStringList &macroStrings) const
{
    if (!onlyLabeled)
        return;
    // Strings whose "name" argument is absent or empty are removed, and the surviving strings keep
    // their order.
    macroStrings.removeIf(
        [this](const QString &macroString) { return nonEmpty(macroArgumentValue(macroString, u"name")).isEmpty(); });
}
