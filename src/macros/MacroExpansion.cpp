// The expansion pass: macros into text and insertion actions, or into chips.

#include "macros/DateFormatting.h"
#include "macros/DocumentText.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/Log.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// One action met in text mode: its position in the finished text (see
// PassPositions while the pass runs).
struct RecordedAction {
    qsizetype position = 0;
    qsizetype macroLocation = 0;
    QString action;
    std::optional<KeyCombination> combination;
};

// Where the actions and the cursor met so far lie, as distances from the end
// of the text: the pass edits the text from its last macro to its first, so
// an edit below a position leaves its distance as it is. Macros may overlap,
// though: an edit that covers positions moves them to its start. Positions
// only fall as the pass goes on, so the ones an edit covers are the latest
// groups; merged into one, they move together from then on, and no edit
// moves any position one by one.
class PassPositions
{
public:
    void recordAction(RecordedAction action, qsizetype textLength)
    {
        m_groups.append({m_actions.size(), textLength - action.position});
        m_actions.append(std::move(action));
    }
    void recordCursor(qsizetype position, qsizetype textLength) { m_cursorDistance = textLength - position; }

    // After `range` of a text `lengthBefore` long was replaced, leaving it `lengthAfter` long.
    void edited(TextRange range, qsizetype lengthBefore, qsizetype lengthAfter)
    {
        const auto covered = [&](qsizetype distance) {
            const qsizetype position = lengthBefore - distance;
            return position > range.location && position < range.end();
        };
        const qsizetype startDistance = lengthAfter - range.location;
        std::optional<qsizetype> firstCovered;
        while (!m_groups.isEmpty() && covered(m_groups.last().distance)) {
            firstCovered = m_groups.last().firstAction;
            m_groups.removeLast();
        }
        if (firstCovered)
            m_groups.append({*firstCovered, startDistance});
        if (m_cursorDistance && covered(*m_cursorDistance))
            m_cursorDistance = startDistance;
    }

    std::optional<qsizetype> cursor(qsizetype textLength) const
    {
        return m_cursorDistance ? std::optional<qsizetype>(textLength - *m_cursorDistance) : std::nullopt;
    }
    // The actions, at their positions in the finished text.
    QList<RecordedAction> actions(qsizetype textLength) &&
    {
        for (qsizetype group = 0; group < m_groups.size(); ++group) {
            const qsizetype end = group + 1 < m_groups.size() ? m_groups[group + 1].firstAction : m_actions.size();
            for (qsizetype i = m_groups[group].firstAction; i < end; ++i)
                m_actions[i].position = textLength - m_groups[group].distance;
        }
        return std::move(m_actions);
    }

private:
    // Actions from `firstAction` up to the next group's lie `distance` from the end.
    struct Group {
        qsizetype firstAction = 0;
        qsizetype distance = 0;
    };
    QList<RecordedAction> m_actions;
    QList<Group> m_groups;
    std::optional<qsizetype> m_cursorDistance;
};

// The key-press macro's action, or none when it gives no action.
std::optional<RecordedAction> keyAction(const MacroInterpreter &interpreter, const QString &macroString,
                                        TextRange range)
{
    const QString value = interpreter.macroArgumentValue(macroString, u"value").value_or(QString());
    if (!value.isEmpty()) {
        if (SpecialKeyMacroValues::fromRawValue(value))
            return RecordedAction{range.location, range.location, value, std::nullopt};
        // The value came from a snippet: the macro's kind and place are logged, never its text.
        Log::line(QStringLiteral("WARNING: #Udh/3rrhd key macro at %1 with an unknown value").arg(range.location));
        return std::nullopt;
    }
    const std::optional<KeyCombination> combination = interpreter.keyCombination(macroString);
    if (!combination)
        return std::nullopt;
    return RecordedAction{range.location, range.location, MacroActions::combi, *combination};
}

// Fills the part ranges: each action's part runs from its position in the
// finished text to the next action's (or the end). Actions at one position
// keep their text order; the lists run highest position first.
void fillPartRanges(QList<RecordedAction> actions, qsizetype finishedLength, MacroProcessingResult &result)
{
    std::sort(actions.begin(), actions.end(), [](const RecordedAction &a, const RecordedAction &b) {
        return a.position != b.position ? a.position < b.position : a.macroLocation < b.macroLocation;
    });
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const qsizetype start = actions[i].position;
        const qsizetype end = i + 1 < actions.size() ? actions[i + 1].position : finishedLength;
        result.rangeOfSpecialKeys.append(TextRange{start, end - start});
        result.specialKeyTypes.append(actions[i].action);
        if (actions[i].combination)
            result.combiKeys.insert(result.specialKeyTypes.size() - 1, *actions[i].combination);
    }
}

} // namespace

QString MacroInterpreter::expandDateMacro(const QString &macroString) const
{
    return dateString(macroString, DateFormatting::now(), true);
}

MacroProcessingResult MacroInterpreter::processMacros(QTextDocument &text,
                                                               const std::optional<QTextCharFormat> &attributes,
                                                               bool asAttachments, const QSet<MacroType> &skip,
                                                               bool expandDatePickers, bool interactionAllowed) const
{
    MacroProcessingResult result;
    result.text = &text;
    const QString original = DocumentText::rawText(text);
    const QList<FoundMacro> found = findMacroRanges(original);
    if (found.isEmpty())
        return result;
    // Edits only ever happen from here up; text below it is still `original`.
    qsizetype lowestEdit = original.size();

    PassPositions positions;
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
        QString macroString;
        if (range.end() <= lowestEdit) {
            macroString = original.mid(range.location, range.length);
            macroString.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        } else {
            macroString = DocumentText::plainTextOf(cursor, range);
        }
        const bool skipped = skip.contains(macro.type);
        const auto edit = [&](const QString &replacement, const QTextCharFormat &format) {
            DocumentText::replace(cursor, range, replacement, format);
            lowestEdit = std::min(lowestEdit, range.location);
            positions.edited(range, currentLength, DocumentText::length(text));
        };
        const auto remove = [&] { edit(QString(), QTextCharFormat()); };
        // Called after the macro's own edit.
        const auto recordAction
            = [&](const RecordedAction &action) { positions.recordAction(action, DocumentText::length(text)); };
        const auto replaceWith
            = [&](const QString &replacement) { edit(replacement, DocumentText::formatAt(cursor, range.location)); };

        if (asAttachments) {
            if (skipped)
                continue;
            if (macro.type == MacroType::cursor) {
                if (result.cursorAttachmentMade)
                    continue;
                result.cursorAttachmentMade = true;
            }
            QTextCharFormat chipAttributes
                = pendingAttributes ? *pendingAttributes : DocumentText::formatAt(cursor, range.location);
            if (MacroTextAttachment::kindHasEditor(macro.type))
                chipAttributes.setProperty(MacroTextAttachment::pointingHandCursorProperty, true);
            auto chip
                = std::make_shared<MacroTextAttachment>(macroString, macro.type, chipAttributes, interactionAllowed);
            edit(QString(QChar::ObjectReplacementCharacter), MacroTextAttachment::format(chip));
            pendingAttributes.reset();
            continue;
        }

        switch (macro.type) {
        case MacroType::selection:
            if (skipped)
                break;
            remove();
            recordAction({range.location, range.location, MacroActions::selectionText, std::nullopt});
            break;
        case MacroType::clipboard:
            if (skipped)
                break;
            remove();
            recordAction({range.location, range.location,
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
            positions.recordCursor(range.location, DocumentText::length(text));
            break;
        case MacroType::key:
            if (skipped)
                break;
            remove();
            if (std::optional<RecordedAction> action = keyAction(*this, macroString, range))
                recordAction(*action);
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
            } else if (!expandDatePickers
                       && boolValue(macroArgumentValue(macroString, u"showPicker").value_or(QString()))) {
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
    const qsizetype finishedLength = DocumentText::length(text);
    if (result.cursorRange)
        result.cursorRange->location = positions.cursor(finishedLength).value_or(result.cursorRange->location);
    if (!asAttachments)
        fillPartRanges(std::move(positions).actions(finishedLength), finishedLength, result);
    return result;
}
