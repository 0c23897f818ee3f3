// The expansion pass: macros into text and insertion actions, or into chips.

#include "macros/DateFormatting.h"
#include "macros/DocumentText.h"
#include "macros/HSSnippetMacroInterpreter.h"
#include "macros/MacroTextAttachment.h"

#include "platform/Log.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// One action met in text mode, with the range its macro had.
struct RecordedAction {
    TextRange macroRange;
    QString action;
    std::optional<KeyCombination> combination;
};

// The key-press macro's action, or none when it gives no action.
std::optional<RecordedAction> keyAction(const HSSnippetMacroInterpreter &interpreter, const QString &macroString,
                                        TextRange range)
{
    const QString value = interpreter.macroArgumentValue(macroString, u"value").value_or(QString());
    if (!value.isEmpty()) {
        if (SpecialKeyMacroValues::fromRawValue(value))
            return RecordedAction{range, value, std::nullopt};
        Log::line(QStringLiteral("WARNING: #Udh/3rrhd %1").arg(value));
        return std::nullopt;
    }
    const std::optional<KeyCombination> combination = interpreter.keyCombination(macroString);
    if (!combination)
        return std::nullopt;
    return RecordedAction{range, MacroActions::combi, *combination};
}

// Fills the part ranges: each action's position in the finished text, and
// its part from there to the next action (or the end).
void fillPartRanges(QList<RecordedAction> actions, qsizetype finishedLength, MacroProcessingResult &result)
{
    std::sort(actions.begin(), actions.end(), [](const RecordedAction &a, const RecordedAction &b) {
        return a.macroRange.location < b.macroRange.location;
    });
    QList<qsizetype> positions;
    qsizetype removed = 0;
    for (const RecordedAction &action : actions) {
        positions.append(action.macroRange.location - removed);
        removed += action.macroRange.length;
    }
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const qsizetype start = positions[i];
        const qsizetype end = i + 1 < actions.size() ? positions[i + 1] : finishedLength;
        result.rangeOfSpecialKeys.append(TextRange{start, std::max<qsizetype>(0, end - start)});
        result.specialKeyTypes.append(actions[i].action);
        if (actions[i].combination)
            result.combiKeys.insert(result.specialKeyTypes.size() - 1, *actions[i].combination);
    }
}

} // namespace

QString HSSnippetMacroInterpreter::expandDateMacro(const QString &macroString) const
{
    return dateString(macroString, DateFormatting::now(), true);
}

MacroProcessingResult HSSnippetMacroInterpreter::processMacros(QTextDocument &text,
                                                               const std::optional<QTextCharFormat> &attributes,
                                                               bool asAttachments, const QSet<MacroType> &skip,
                                                               bool expandDatePickers, bool interactionAllowed) const
{
    MacroProcessingResult result;
    result.text = &text;
    const QList<FoundMacro> found = findMacroRanges(DocumentText::rawText(text));
    if (found.isEmpty())
        return result;

    QList<RecordedAction> actions;
    std::optional<QTextCharFormat> pendingAttributes = attributes;
    QTextCursor cursor(&text);
    cursor.beginEditBlock();

    for (const FoundMacro &macro : found) {
        const TextRange range = macro.range;
        const qsizetype currentLength = DocumentText::length(text);
        if (!range.fitsIn(currentLength)) {
            Log::error("4io(c)IE", range.description() + QStringLiteral(", %1").arg(currentLength));
            continue;
        }
        const QString macroString = DocumentText::plainTextOf(cursor, range);
        const bool skipped = skip.contains(macro.type);
        const auto remove = [&] { DocumentText::replace(cursor, range, QString(), QTextCharFormat()); };
        const auto replaceWith = [&](const QString &replacement) {
            DocumentText::replace(cursor, range, replacement, DocumentText::formatAt(cursor, range.location));
        };

        if (asAttachments) {
            if (skipped)
                continue;
            if (macro.type == MacroType::cursor) {
                if (result.cursorAttachmentMade)
                    continue;
                result.cursorAttachmentMade = true;
            }
            QTextCharFormat chipAttributes =
                pendingAttributes ? *pendingAttributes : DocumentText::formatAt(cursor, range.location);
            if (MacroTextAttachment::kindHasEditor(macro.type))
                chipAttributes.setProperty(MacroTextAttachment::pointingHandCursorProperty, true);
            auto chip = std::make_shared<MacroTextAttachment>(macroString, macro.type, chipAttributes,
                                                              interactionAllowed);
            DocumentText::replace(cursor, range, QString(QChar::ObjectReplacementCharacter),
                                  MacroTextAttachment::format(chip));
            pendingAttributes.reset();
            continue;
        }

        switch (macro.type) {
        case MacroType::selection:
            if (skipped)
                break;
            remove();
            actions.append({range, MacroActions::selectionText, std::nullopt});
            break;
        case MacroType::clipboard:
            if (skipped)
                break;
            remove();
            actions.append({range,
                            boolValue(macroArgumentValue(macroString, u"pasteText").value_or(QString()))
                                ? MacroActions::clipboardText
                                : MacroActions::clipboard,
                            std::nullopt});
            break;
        case MacroType::cursor:
            if (skipped)
                break;
            remove();
            result.cursorRange = range;
            break;
        case MacroType::key:
            if (skipped)
                break;
            if (std::optional<RecordedAction> action = keyAction(*this, macroString, range))
                actions.append(*action);
            remove();
            break;
        case MacroType::textField:
            result.inputMacroTypes.append(MacroType::textField);
            if (skipped)
                break;
            if (const auto name = macroArgumentValue(macroString, u"name"))
                replaceWith(*name);
            else if (const auto defaultText = macroArgumentValue(macroString, u"default"))
                replaceWith(*defaultText);
            break;
        case MacroType::options:
            result.inputMacroTypes.append(MacroType::options);
            if (skipped)
                break;
            if (const auto name = macroArgumentValue(macroString, u"name"))
                replaceWith(*name);
            break;
        case MacroType::date:
            if (skipped) {
                // Dates that reach a stage which skips them are dropped.
                remove();
            } else if (!expandDatePickers &&
                       boolValue(macroArgumentValue(macroString, u"showPicker").value_or(QString()))) {
                result.inputMacroTypes.append(MacroType::date);
            } else {
                replaceWith(expandDateMacro(macroString));
            }
            break;
        case MacroType::snippet:
            if (skipped)
                break;
            if (const auto abbreviation = macroArgumentValue(macroString, u"abbreviation"))
                replaceWith(*abbreviation);
            break;
        }
    }

    cursor.endEditBlock();
    if (!asAttachments)
        fillPartRanges(actions, DocumentText::length(text), result);
    return result;
}
