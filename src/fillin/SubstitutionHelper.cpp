/*
 * Builds the fill-in model for one snippet text. The constructor copies or takes the document,
 * optionally expands it, then scans it into macro records: one per label for text-field, date and
 * options macros, and one per occurrence for other kinds. Records keep ranges into the model's own
 * text, so expansion must come before the scan and any change of text needs a rescan. Property
 * setters store a value and emit their signal only when it differs; the record list is compared
 * macro by macro.
 */
#include "fillin/SubstitutionHelper.h"

#include "macros/DocumentText.h"
#include "macros/MacroInterpreter.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "richtext/RichText.h"

#include <QCoreApplication>
#include <QTextDocument>

namespace {

// The kinds the form fills in; only these merge by label and make needsFilling true.
bool isFillInType(MacroType type)
{
    return type == MacroType::textField || type == MacroType::date || type == MacroType::options;
}

// Equal when both lists hold equal macros in the same order; each pointer is dereferenced, so
// neither list may hold null.
bool sameRecords(const SubstitutionHelper::Records &a, const SubstitutionHelper::Records &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameMacro(*a[i], *b[i]))
            return false;
    }
    return true;
}

} // namespace

SubstitutionHelper::SubstitutionHelper(const QTextDocument &text, bool expandFirst,
                                       std::optional<FillInSnippet> snippet, QObject *parent)
    : SubstitutionHelper(RichText::copyDocument(text), expandFirst, std::move(snippet), parent)
{
}

SubstitutionHelper::SubstitutionHelper(std::unique_ptr<QTextDocument> text, bool expandFirst,
                                       std::optional<FillInSnippet> snippet, QObject *parent)
    : QObject(parent)
    , m_snippet(std::move(snippet))
    , m_text(std::move(text))
{
    if (m_snippet) {
        m_isSmartSnippet = m_snippet->type == SnippetType::smart;
        m_isJavaScriptSnippet = m_snippet->type == SnippetType::code && m_snippet->executesAsJavaScript;
    }
    // Expansion comes before the scan because the records hold ranges into m_text, and expanding
    // afterwards would shift the text under them.
    if (expandFirst)
        expand(*m_text);
    scanMacros();
    updatePreviewTitle();
}

SubstitutionHelper::~SubstitutionHelper() = default;

std::unique_ptr<QTextDocument> SubstitutionHelper::expandedCopy(const QTextDocument &text)
{
    std::unique_ptr<QTextDocument> copy = RichText::copyDocument(text);
    expand(*copy);
    return copy;
}

void SubstitutionHelper::expand(QTextDocument &text)
{
    // Two passes: nested snippets first, then a macro pass with every type but date in the skip
    // set, so only dates are filled in and the rest stay for the form.
    const MacroInterpreter &engine = MacroInterpreter::shared();
    engine.expandNestedSnippets(text, {}, 2, false);
    QSet<MacroType> skip(MacroTypes::declarationOrder.begin(), MacroTypes::declarationOrder.end());
    skip.remove(MacroType::date);
    engine.processMacros(text, std::nullopt, false, skip, false, false);
}

void SubstitutionHelper::setSnippetMacroReplacementString(const QTextDocument &text)
{
    // A fresh copy replaces the text, so the old records' ranges no longer apply; the earlier
    // clipboard text and two content flags are cleared before the rescan.
    m_text = RichText::copyDocument(text);
    m_currentClipboardContent.reset();
    setContainsMacrosThatDontNeedNotToBeFilledIn(false);
    setContainsClipboardMacro(false);
    scanMacros();
    Q_EMIT snippetMacroReplacementStringChanged();
}

void SubstitutionHelper::setCalculatedSnippetMacroReplacementString(std::unique_ptr<QTextDocument> text)
{
    // Only stores the result; the preview title keeps its Prompt or JavaScript wording until
    // updatePreviewTitle runs again.
    m_calculatedText = std::move(text);
}

void SubstitutionHelper::updatePreviewTitle()
{
    // A smart or JavaScript snippet shows its source until a calculated text exists, then gets the
    // same Preview title as any other snippet.
    if (m_isSmartSnippet && !m_calculatedText)
        setPreviewTitle(QCoreApplication::translate("SubstitutionHelper", "Prompt"));
    else if (m_isJavaScriptSnippet && !m_calculatedText)
        setPreviewTitle(QCoreApplication::translate("SubstitutionHelper", "JavaScript"));
    else
        setPreviewTitle(QCoreApplication::translate("SubstitutionHelper", "Preview"));
}

void SubstitutionHelper::scanMacros()
{
    const MacroInterpreter &engine = MacroInterpreter::shared();
    const QString text = DocumentText::rawText(*m_text);
    Records records;
    bool needsFilling = false;

    for (const FoundMacro &found : engine.macroRangesExcludingSnippets(text)) {
        // A range past the end of the text is logged, with the text marked private, and skipped,
        // so no record points outside the text.
        if (!found.range.fitsIn(text.size())) {
            Log::error("rwjfkl", found.range.description() + QStringLiteral(" - ") + Log::privateText(text));
            continue;
        }
        // Read from the raw text: a cursor moved outside an edit block
        // analyses the whole paragraph for its layout at each macro.
        const QString macroString = DocumentText::plainTextOf(text, found.range);
        if (macroString.isEmpty())
            continue;
        if (isFillInType(found.type)) {
            const QString label = engine.macroArgumentValue(macroString, u"name").value_or(QString());
            // Macros that share a label share one record, whatever their kind.
            auto sameLabel = std::find_if(records.begin(), records.end(), [&](const auto &record) {
                // An empty label matches nothing, so each unnamed fill-in macro gets its own
                // record; non-fill-in records carry an empty label and are never merge targets.
                return !label.isEmpty() && record->label() == label;
            });
            if (sameLabel != records.end())
                (*sameLabel)->appendRange(found.range);
            else
                records.append(
                    std::make_shared<FillInMacro>(found.type, macroString, label, QList<TextRange>{found.range}));
        } else {
            records.append(
                std::make_shared<FillInMacro>(found.type, macroString, QString(), QList<TextRange>{found.range}));
        }
        // Ends true exactly when some fill-in record exists: a record that later takes merged
        // ranges was last when it was appended, and set the flag then.
        if (!records.isEmpty() && isFillInType(records.last()->type()))
            needsFilling = true;
    }

    setContainsMacrosThatNeedToBeFilledIn(needsFilling);
    setAllReplacementMacros(std::move(records));
}

void SubstitutionHelper::setAllReplacementMacros(Records records)
{
    // Compared before the move; the new list is stored even when equal, but the signal fires only
    // on a real change.
    const bool changed = !sameRecords(m_records, records);
    m_records = std::move(records);
    if (changed)
        Q_EMIT allReplacementMacrosChanged();
}

void SubstitutionHelper::setContainsMacrosThatNeedToBeFilledIn(bool contains)
{
    if (m_containsMacrosThatNeedToBeFilledIn == contains)
        return;
    m_containsMacrosThatNeedToBeFilledIn = contains;
    Q_EMIT containsMacrosThatNeedToBeFilledInChanged(contains);
}

void SubstitutionHelper::setContainsMacrosThatDontNeedNotToBeFilledIn(bool contains)
{
    if (m_containsMacrosThatDontNeedNotToBeFilledIn == contains)
        return;
    m_containsMacrosThatDontNeedNotToBeFilledIn = contains;
    Q_EMIT containsMacrosThatDontNeedNotToBeFilledInChanged(contains);
}

void SubstitutionHelper::setContainsClipboardMacro(bool contains)
{
    if (m_containsClipboardMacro == contains)
        return;
    m_containsClipboardMacro = contains;
    Q_EMIT containsClipboardMacroChanged(contains);
}

void SubstitutionHelper::setPreviewTitle(const QString &title)
{
    if (m_previewTitle == title)
        return;
    m_previewTitle = title;
    Q_EMIT previewTitleChanged(title);
}
