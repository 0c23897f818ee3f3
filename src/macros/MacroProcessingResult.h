#pragma once

#include "macros/MacroType.h"
#include "macros/TextRange.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QTextDocument;

// A key combination of a key-press macro, in the numbering of
// platform/VirtualKeyCodes.h: virtual key code (Return 36, Tab 48, ...) and modifier bits (Shift 1 << 17,
// Control 1 << 18, Option 1 << 19, Command 1 << 20).
struct KeyCombination {
    qint64 keyCode = 0;
    qint64 modifierFlags = 0;

    friend bool operator==(const KeyCombination &, const KeyCombination &) = default;
};

// The action strings that the expansion pass hands to the insertion engine.
namespace MacroActions {
inline const QString selectionText = QStringLiteral("selectionText");
inline const QString clipboard = QStringLiteral("clipboard");
inline const QString clipboardText = QStringLiteral("clipboardText");
inline const QString combi = QStringLiteral("combi");
} // namespace MacroActions

// The result of one expansion pass (MacroInterpreter::processMacros).
struct MacroProcessingResult {
    // The document that was passed in, now processed.
    QTextDocument *text = nullptr;
    // Attachment mode: whether a cursor chip was made. Always false in text mode.
    bool cursorAttachmentMade = false;
    // Text mode: the range the cursor macro nearest the start had when it was removed.
    std::optional<TextRange> cursorRange;
    // One part range per action in the finished text, highest position first.
    QList<TextRange> rangeOfSpecialKeys;
    // The actions, in the order of rangeOfSpecialKeys: "selectionText",
    // "clipboard", "clipboardText", "combi" or a named key ("return", "tab", ...).
    QStringList specialKeyTypes;
    // The key combination of every "combi" action, keyed by the action's index
    // in specialKeyTypes. Keyed by index, not by part range: two adjacent
    // combinations share one position and must both be pressed.
    QMap<qsizetype, KeyCombination> combiKeys;
    // Text mode: textField and options for every such macro met, date for
    // every date macro kept for a picker.
    QList<MacroType> inputMacroTypes;
};
