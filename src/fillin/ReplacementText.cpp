// The finished text of a fill-in model: every macro replaced by the user's
// value, a placeholder, the clipboard's text or nothing, or left as macro
// text for the insertion engine.

#include "fillin/FillInClipboard.h"
#include "fillin/SubstitutionHelper.h"
#include "macros/DocumentText.h"
#include "macros/MacroInterpreter.h"
#include "richtext/RichText.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <map>

namespace {

QString bracketed(const QString &title)
{
    return QStringLiteral(" [") + title + QStringLiteral("] ");
}

// Blank means nothing but spaces and tabs; line breaks count as content.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; });
}

QString chosenOptionsText(const FillInMacro &record)
{
    QStringList titles;
    for (const auto &option : record.optionComontents()) {
        if (option->isChecked())
            titles.append(option->title());
    }
    switch (record.multipleChoiceType()) {
    case MultipleChoiceType::separator:
        return titles.join(record.separator());
    case MultipleChoiceType::bulletedList:
    case MultipleChoiceType::dashedList: {
        const QString marker = record.multipleChoiceType() == MultipleChoiceType::bulletedList
            ? QStringLiteral("\u2022 ")
            : QStringLiteral("- ");
        for (QString &title : titles)
            title.prepend(marker);
        return titles.join(QLatin1Char('\n'));
    }
    }
    return {};
}

// Where the format run after the first `runs` of `text` starts, or nothing
// when there are no more runs before `before`.
std::optional<int> startOfFormatRun(const QTextDocument &text, int runs, int before)
{
    int counted = 0;
    for (QTextBlock block = text.begin(); block.isValid() && block.position() < before; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const int position = it.fragment().position();
            if (position >= before)
                return std::nullopt;
            if (++counted > runs)
                return position;
        }
    }
    return std::nullopt;
}

} // namespace

QString SubstitutionHelper::clipboardPlaceholder()
{
    static const QString placeholder = bracketed(MacroTypes::title(MacroType::clipboard));
    return placeholder;
}

std::optional<QString> SubstitutionHelper::clipboardReplacement(MacroReplacementMode mode, bool showClipboardContent)
{
    QString text = clipboardPlaceholder();
    if (showClipboardContent) {
        if (m_currentClipboardContent)
            text = *m_currentClipboardContent;
        else if (const auto clipboardText = FillInClipboard::plainText())
            text = *clipboardText;
    }
    if (!text.isEmpty() && !isBlank(text)) {
        if (!m_currentClipboardContent && text != clipboardPlaceholder())
            m_currentClipboardContent = text;
        return text;
    }
    if (mode == MacroReplacementMode::keepOtherMacros)
        return std::nullopt;
    return clipboardPlaceholder();
}

std::unique_ptr<QTextDocument> SubstitutionHelper::calculateReplacementString(MacroReplacementMode mode,
                                                                              bool showClipboardContent,
                                                                              bool substituteClipboard)
{
    // The records' ranges were found in the snippet text, not in a generated
    // one: a generated text is the finished text as it stands.
    if (m_calculatedText)
        return RichText::copyDocument(*m_calculatedText);

    std::unique_ptr<QTextDocument> result = RichText::copyDocument(*m_text);
    replaceMacros(*result, mode, showClipboardContent, substituteClipboard);
    return result;
}

std::optional<int> SubstitutionHelper::previewEnd(const QTextDocument &text, bool withMacros) const
{
    const int length = text.characterCount() - 1;
    int end = std::min(length, kPreviewCharacters);
    if (const QTextBlock last = text.findBlockByNumber(kPreviewParagraphs); last.isValid())
        end = std::min(end, last.position() - 1);
    if (const std::optional<int> run = startOfFormatRun(text, kPreviewFormatRuns, end))
        end = *run;
    if (end >= length)
        return std::nullopt;
    // A macro that starts before the cut is shown whole, replaced.
    if (withMacros) {
        for (const auto &record : m_records) {
            for (const TextRange &range : record->rangesInSnippetString()) {
                if (range.location < end && range.end() > end)
                    end = int(range.end());
            }
        }
    }
    if (end > 0 && end < length && text.characterAt(end - 1).isHighSurrogate())
        ++end;
    return end < length ? std::optional<int>(end) : std::nullopt;
}

std::unique_ptr<QTextDocument> SubstitutionHelper::calculatePreviewString(MacroReplacementMode mode,
                                                                          bool showClipboardContent)
{
    const QTextDocument &source = m_calculatedText ? *m_calculatedText : *m_text;
    const std::optional<int> end = previewEnd(source, !m_calculatedText);
    if (!end)
        return calculateReplacementString(mode, showClipboardContent, true);
    QTextCursor start(const_cast<QTextDocument *>(&source));
    // Inside an edit block the cursor doesn't analyse the paragraph it moves
    // in for its layout, which in one of a million characters held the form still.
    start.beginEditBlock();
    start.setPosition(*end, QTextCursor::KeepAnchor);
    const QTextDocumentFragment shown = start.selection();
    start.endEditBlock();
    auto result = std::make_unique<QTextDocument>();
    result->setDefaultFont(source.defaultFont());
    QTextCursor into(result.get());
    into.insertFragment(shown);
    // The records' ranges all lie in the snippet text, and those past the cut are left out.
    if (!m_calculatedText)
        replaceMacros(*result, mode, showClipboardContent, true);
    into.movePosition(QTextCursor::End);
    into.insertText(QStringLiteral("\u2026"));
    return result;
}

void SubstitutionHelper::replaceMacros(QTextDocument &result, MacroReplacementMode mode, bool showClipboardContent,
                                       bool substituteClipboard)
{
    const MacroInterpreter &engine = MacroInterpreter::shared();

    // Highest location first, so every replacement leaves the ranges still to come valid.
    std::map<qsizetype, std::pair<TextRange, FillInMacro *>> byLocation;
    for (const auto &record : m_records) {
        for (const TextRange &range : record->rangesInSnippetString())
            byLocation[range.location] = {range, record.get()};
    }

    QTextCursor cursor(&result);
    cursor.beginEditBlock();
    for (auto entry = byLocation.crbegin(); entry != byLocation.crend(); ++entry) {
        const TextRange range = entry->second.first;
        const FillInMacro &record = *entry->second.second;
        // Told of every macro, also one past a preview's cut.
        const MacroType type = record.type();
        if (type == MacroType::clipboard)
            setContainsClipboardMacro(true);
        else if (type == MacroType::selection || type == MacroType::cursor || type == MacroType::key
                 || type == MacroType::snippet)
            setContainsMacrosThatDontNeedNotToBeFilledIn(true);
        if (!range.fitsIn(DocumentText::length(result)))
            continue;
        std::optional<QString> replacement;
        switch (record.type()) {
        case MacroType::textField:
            replacement = record.userText();
            break;
        case MacroType::options:
            replacement = record.isMultipleChoice() ? chosenOptionsText(record) : record.userOption();
            break;
        case MacroType::date:
            replacement = engine.dateString(record.macroString(), record.userDate(), false);
            break;
        case MacroType::clipboard:
            if (substituteClipboard)
                replacement = clipboardReplacement(mode, showClipboardContent);
            break;
        case MacroType::selection:
        case MacroType::cursor:
        case MacroType::key:
        case MacroType::snippet:
            if (mode == MacroReplacementMode::removeOtherMacros)
                replacement = QString();
            else if (mode == MacroReplacementMode::labelOtherMacros)
                replacement
                    = bracketed(record.type() == MacroType::key ? record.name() : MacroTypes::title(record.type()));
            break;
        }
        if (replacement)
            DocumentText::replace(cursor, range, *replacement, DocumentText::formatAt(cursor, range.location));
    }
    cursor.endEditBlock();
}
