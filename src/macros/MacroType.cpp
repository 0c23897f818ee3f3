/*
 * Describes each macro kind and each special key in two lookup tables: a stored name written in
 * macro text, a title marked for translation, a menu position and a default template. Lookups from
 * a value index the table directly by the enumeration's integer value, so each table must list its
 * entries in declaration order. Lookups from a stored name scan the same table. Titles and labels
 * are kept untranslated and are translated each time they are asked for.
 */
#include "macros/MacroType.h"

#include <QCoreApplication>

namespace MacroTypes {
namespace {

// One row of the macro table; the row's position in kInfo must equal static_cast<size_t>(type),
// which info() relies on.
struct MacroTypeInfo {
    MacroType type;
    // The name as written inside macro text; fromRawValue compares against it exactly, so it is
    // case-sensitive.
    const char16_t *rawValue;
    // Left untranslated here; title() translates it in the "MacroType" context, which must match
    // the context given to QT_TRANSLATE_NOOP.
    const char *title;
    // The 1-based place in the insert-macro menu; keyboardShortcut adds it to Qt::Key_0, so it
    // must stay between 1 and 9.
    int menuPosition;
    // The macro text inserted when a macro of this kind is first added, with its arguments at
    // their starting values.
    const char16_t *defaultTemplate;
};

// Indexed by the enumeration's value.
constexpr std::array<MacroTypeInfo, 8> kInfo{{
    {MacroType::textField, u"textfield", QT_TRANSLATE_NOOP("MacroType", "Text"), 2,
     u"%textfield:name=:default=:textfield%"},
    {MacroType::options, u"options", QT_TRANSLATE_NOOP("MacroType", "Options"), 3,
     u"%options:name=:default=0:name0=option 1:name1=option 2:options%"},
    {MacroType::date, u"date", QT_TRANSLATE_NOOP("MacroType", "Date"), 1,
     u"%date:dateLength=short:timeLength=short:math=0:mathType=days:showPicker=0:date%"},
    {MacroType::snippet, u"snippet", QT_TRANSLATE_NOOP("MacroType", "Snippet"), 6, u"%snippet:abbreviation=:snippet%"},
    {MacroType::clipboard, u"clipboard", QT_TRANSLATE_NOOP("MacroType", "Clipboard"), 7, u"%clipboard%"},
    {MacroType::selection, u"selection", QT_TRANSLATE_NOOP("MacroType", "Selection"), 8, u"%selection%"},
    {MacroType::cursor, u"cursor", QT_TRANSLATE_NOOP("MacroType", "Cursor"), 5, u"%cursor%"},
    {MacroType::key, u"specialKey", QT_TRANSLATE_NOOP("MacroType", "Key"), 4, u"%specialKey:value=return:specialKey%"},
}};

// Indexes without a range check; a value outside the eight enumerators would read past the array.
const MacroTypeInfo &info(MacroType type)
{
    return kInfo[static_cast<size_t>(type)];
}

} // namespace

// Built once, on first call. This is menu order, which matches the rows' menuPosition values 1 to
// 8, not declaration order.
const QList<MacroType> &allCases()
{
    static const QList<MacroType> cases{MacroType::date,      MacroType::textField, MacroType::options,
                                        MacroType::key,       MacroType::cursor,    MacroType::snippet,
                                        MacroType::clipboard, MacroType::selection};
    return cases;
}

// Copies the static UTF-16 literal into a new QString on each call.
QString rawValue(MacroType type)
{
    return QString::fromUtf16(info(type).rawValue);
}

// Linear search over the eight rows; the first exact match wins and any other text, including the
// empty one, gives std::nullopt.
std::optional<MacroType> fromRawValue(QStringView name)
{
    for (const MacroTypeInfo &entry : kInfo) {
        if (name == QStringView(entry.rawValue))
            return entry.type;
    }
    return std::nullopt;
}

QString title(MacroType type)
{
    // Translation happens at call time, so a language change shows up on the next call.
    return QCoreApplication::translate("MacroType", info(type).title);
}

QString helperText(MacroType type)
{
    // Covers all eight enumerators; the strings stay inline because, unlike the titles, they are
    // not kept in the table.
    switch (type) {
    case MacroType::textField:
        return QCoreApplication::translate("MacroType",
                                           "When you use a snippet with this macro, Zorvan Scrivel will "
                                           "prompt you to enter text into an input field.");
    case MacroType::options:
        return QCoreApplication::translate("MacroType",
                                           "When you use this snippet, Zorvan Scrivel will display a "
                                           "list of predefined options for you to choose from.");
    case MacroType::date:
        return QCoreApplication::translate(
            "MacroType", "This macro inserts the current date and time or a date in the future or past.");
    case MacroType::snippet:
        return QCoreApplication::translate("MacroType", "This macro inserts the content of another snippet.");
    case MacroType::clipboard:
        return QCoreApplication::translate("MacroType", "Inserts the current content from the clipboard.");
    case MacroType::selection:
        return QCoreApplication::translate(
            "MacroType",
            "If selected text is available, insert it. This macro will not work if you use "
            "abbreviations for inserting the snippet. This macro is handy when used together with a "
            "smart snippet.");
    case MacroType::cursor:
        return QCoreApplication::translate("MacroType",
                                           "After inserting the snippet, the cursor is automatically "
                                           "placed at the position of the macro.");
    case MacroType::key:
        return QCoreApplication::translate(
            "MacroType", "This macro performs a key press or key combination at the location of this macro.");
    }
    // Reached only for a value outside the enumeration; gives the empty text.
    return {};
}

QString defaultTemplate(MacroType type)
{
    // The returned text is one complete macro, ready to insert into a snippet.
    return QString::fromUtf16(info(type).defaultTemplate);
}

QKeySequence keyboardShortcut(MacroType type)
{
    // For example, date has menuPosition 1 and gives Ctrl+1; selection has 8 and gives Ctrl+8.
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + info(type).menuPosition)));
}

} // namespace MacroTypes

namespace SpecialKeyMacroValues {
namespace {

// One row of the key table; as in kInfo, its position must equal the enumerator's integer value.
struct KeyInfo {
    SpecialKeyMacroValue key;
    const char16_t *rawValue;
    const char *label;
};

// Listed in the same order as SpecialKeyMacroValue, so info() can index by value and allCases()
// can give declaration order.
constexpr std::array<KeyInfo, 10> kKeys{{
    {SpecialKeyMacroValue::backspace, u"backspace", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "⌫ (Backspace)")},
    {SpecialKeyMacroValue::delete_, u"delete", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "⌦ (Forward Delete)")},
    {SpecialKeyMacroValue::tab, u"tab", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "⇥ (Tab)")},
    {SpecialKeyMacroValue::return_, u"return", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "⏎ (Return)")},
    {SpecialKeyMacroValue::escape, u"escape", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "⎋ (Escape)")},
    {SpecialKeyMacroValue::leftArrow, u"leftArrow", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "← (Left Arrow)")},
    {SpecialKeyMacroValue::rightArrow, u"rightArrow", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "→ (Right Arrow)")},
    {SpecialKeyMacroValue::upArrow, u"upArrow", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "↑ (Up Arrow)")},
    {SpecialKeyMacroValue::downArrow, u"downArrow", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "↓ (Down Arrow)")},
    {SpecialKeyMacroValue::space, u"space", QT_TRANSLATE_NOOP("SpecialKeyMacroValue", "␣ (Spacebar)")},
}};

// No range check, like the macro-type info().
const KeyInfo &info(SpecialKeyMacroValue key)
{
    return kKeys[static_cast<size_t>(key)];
}

} // namespace

// Filled from kKeys on first call, so the list order is exactly the table order.
const QList<SpecialKeyMacroValue> &allCases()
{
    static const QList<SpecialKeyMacroValue> cases = [] {
        QList<SpecialKeyMacroValue> list;
        for (const KeyInfo &entry : kKeys)
            list.append(entry.key);
        return list;
    }();
    return cases;
}

QString rawValue(SpecialKeyMacroValue key)
{
    return QString::fromUtf16(info(key).rawValue);
}

std::optional<SpecialKeyMacroValue> fromRawValue(QStringView value)
{
    // Exact, case-sensitive match, as for macro types; an unknown value gives std::nullopt.
    for (const KeyInfo &entry : kKeys) {
        if (value == QStringView(entry.rawValue))
            return entry.key;
    }
    return std::nullopt;
}

QString displayLabel(SpecialKeyMacroValue key)
{
    // Translated in the "SpecialKeyMacroValue" context, the one the labels were marked with.
    return QCoreApplication::translate("SpecialKeyMacroValue", info(key).label);
}

} // namespace SpecialKeyMacroValues
