#pragma once

#include <QHashFunctions>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The eight kinds of macro. The stored name (written in macro text) is the
// identity of a kind; the declaration order is the finder's search order.
enum class MacroType { textField, options, date, snippet, clipboard, selection, cursor, key };

namespace MacroTypes {

// Declaration order, the order in which the finder searches.
inline constexpr std::array declarationOrder{MacroType::textField, MacroType::options,   MacroType::date,
                                             MacroType::snippet,   MacroType::clipboard, MacroType::selection,
                                             MacroType::cursor,    MacroType::key};

// The insert-macro menu order: date, textField, options, key, cursor, snippet, clipboard, selection.
const QList<MacroType> &allCases();

// "textfield", "options", "date", "snippet", "clipboard", "selection", "cursor", "specialKey".
QString rawValue(MacroType type);
// Exact, case-sensitive match of a stored name; none for anything else.
std::optional<MacroType> fromRawValue(QStringView name);

QString title(MacroType type);
QString helperText(MacroType type);
QString defaultTemplate(MacroType type);
// Ctrl plus the digit of the kind's position in the insert-macro menu.
QKeySequence keyboardShortcut(MacroType type);

} // namespace MacroTypes

inline size_t qHash(MacroType type, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(type), seed);
}

// The named keys a key-press macro can press ("value=return").
enum class SpecialKeyMacroValue {
    backspace,
    delete_,
    tab,
    return_,
    escape,
    leftArrow,
    rightArrow,
    upArrow,
    downArrow,
    space
};

namespace SpecialKeyMacroValues {

// Declaration order, the order the key editor offers them.
const QList<SpecialKeyMacroValue> &allCases();
QString rawValue(SpecialKeyMacroValue key);
std::optional<SpecialKeyMacroValue> fromRawValue(QStringView value);
// "⏎ (Return)", "⇥ (Tab)", ...
QString displayLabel(SpecialKeyMacroValue key);

} // namespace SpecialKeyMacroValues

// Which token catalogue a custom-format editor offers.
enum class CustomFormatType { date, time };
