// The index of labelled macros across all snippets.

#include "macros/LabeledMacroTally.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroSnippetStore.h"
#include "macros/MacroTextAttachment.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

// One scanned snippet with its macro strings of one kind, last in the text first.
struct ScannedSnippet {
    // Kept so callers can read the snippet's uuid.
    std::shared_ptr<MacroSnippet> snippet;
    // Only the strings of the scanned kind, possibly empty.
    QStringList macroStrings;
};

// The macro strings of a snippet that labelled macros come from, read once
// and kept in the snippet's cache.
QStringList scanned(const MacroInterpreter &interpreter, MacroSnippet &snippet)
{
    // The full list of every kind is cached, not a filtered one, so later readers of the cache see
    // every macro string.
    const QStringList all = interpreter.macroStrings(snippet.plainText());
    snippet.setCachedMacroStrings(all);
    return all;
}

// Hands the macro strings of each snippet that labelled macros come from to `visit`.
template <typename Visit> void scanEach(const MacroInterpreter &interpreter, Visit visit)
{
    // Without a registered store nothing is visited, and callers see no snippets.
    MacroSnippetStore *store = ServiceRegistry::get<MacroSnippetStore>();
    if (!store)
        return;
    for (const std::shared_ptr<MacroSnippet> &snippet : store->nonPublicUntrashedSnippets())
        visit(snippet, scanned(interpreter, *snippet));
}

QList<ScannedSnippet> scan(const MacroInterpreter &interpreter, MacroType type)
{
    QList<ScannedSnippet> result;
    // Every snippet is appended even when it holds no macro of this kind, so callers may meet
    // empty lists.
    scanEach(interpreter, [&](const std::shared_ptr<MacroSnippet> &snippet, const QStringList &all) {
        QStringList ofKind;
        for (const QString &macroString : all) {
            if (interpreter.macroType(macroString) == type)
                ofKind.append(macroString);
        }
        result.append({snippet, ofKind});
    });
    return result;
}

// A macro with no name argument gets an empty label, which callers treat as unlabelled.
QString labelOf(const MacroInterpreter &interpreter, const QString &macroString)
{
    return interpreter.macroArgumentValue(macroString, u"name").value_or(QString());
}

} // namespace

// The first macro string met for a label becomes the entry, and later ones only raise its count
// and add their snippet. The snippet set stores each uuid once.
QList<LabeledMacro> MacroInterpreter::labeledMacros(MacroType type) const
{
    QList<LabeledMacro> result;
    QHash<QString, qsizetype> indexByLabel;
    for (const ScannedSnippet &scanned : scan(*this, type)) {
        for (const QString &macroString : scanned.macroStrings) {
            const QString label = labelOf(*this, macroString);
            if (label.isEmpty())
                continue;
            // Example: labels "b", "a", "b" in one snippet give "b" with count 2 and one snippet,
            // then "a" with count 1.
            const auto known = indexByLabel.constFind(label);
            if (known != indexByLabel.cend()) {
                LabeledMacro &entry = result[known.value()];
                ++entry.numberOfMacrosWithSameLabel;
                entry.snippets.insert(scanned.snippet->uuid());
                continue;
            }
            indexByLabel.insert(label, result.size());
            result.append(LabeledMacro{label, macroString, 1, {scanned.snippet->uuid()}});
        }
    }
    // Labels are unique in the list, so sorting by label alone fixes the order.
    std::sort(result.begin(), result.end());
    return result;
}

// Distinct labels are counted per kind and summed, so one label used by two kinds counts twice.
int MacroInterpreter::numberOfLabeledMacros(const QList<MacroType> &types) const
{
    LabeledMacroTally tally(*this, types);
    scanEach(*this, [&tally](const std::shared_ptr<MacroSnippet> &, const QStringList &all) { tally.add(all); });
    return tally.count();
}

// One label set per kind, at the same index as the kind in m_kinds.
LabeledMacroTally::LabeledMacroTally(const MacroInterpreter &interpreter, QList<MacroType> kinds)
    : m_interpreter(interpreter)
    , m_kinds(std::move(kinds))
    , m_labels(size_t(m_kinds.size()))
{
}

void LabeledMacroTally::add(MacroSnippet &snippet)
{
    add(scanned(m_interpreter, snippet));
}

void LabeledMacroTally::add(const QStringList &macroStrings)
{
    for (const QString &macroString : macroStrings) {
        // indexOf returns the first match, so if a kind is listed twice, only its first set
        // collects labels.
        const qsizetype kind = m_kinds.indexOf(m_interpreter.macroType(macroString));
        if (kind < 0)
            continue;
        if (const QString label = labelOf(m_interpreter, macroString); !label.isEmpty())
            m_labels[size_t(kind)].insert(label);
    }
}

// Example: sets {"x", "y"} and {"x"} give 3.
int LabeledMacroTally::count() const
{
    int count = 0;
    for (const QSet<QString> &ofKind : m_labels)
        count += int(ofKind.size());
    return count;
}

// A macro with no name argument never matches a label, because the empty optional compares unequal
// to it.
std::optional<QString> MacroInterpreter::firstMacroString(const QString &label, MacroType type) const
{
    for (const ScannedSnippet &scanned : scan(*this, type)) {
        for (const QString &macroString : scanned.macroStrings) {
            if (macroArgumentValue(macroString, u"name") == label)
                return macroString;
        }
    }
    return std::nullopt;
}

QStringList MacroInterpreter::allMacroStrings(MacroType type, bool unique, bool labeledOnly) const
{
    // Clipboard macros are never listed.
    if (type == MacroType::clipboard)
        return {};
    QStringList result;
    for (const ScannedSnippet &scanned : scan(*this, type)) {
        QStringList macroStrings = scanned.macroStrings;
        keepLabeledMacroStrings(labeledOnly, macroStrings);
        result += macroStrings;
    }
    // removeDuplicates keeps each string's first occurrence, so scan order survives.
    if (unique)
        result.removeDuplicates();
    return result;
}

QList<std::pair<QString, QString>> MacroInterpreter::macroStringsWithPreviews(MacroType type, bool unique,
                                                                              bool labeledOnly) const
{
    QList<std::pair<QString, QString>> result;
    for (const QString &macroString : allMacroStrings(type, unique, labeledOnly))
        result.append({previewString(macroString, type), macroString});
    // stable_sort keeps scan order among equal previews.
    std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return result;
}

// Every macro with the label is read in scan order, so later macros override earlier values. A key
// a later macro lacks is removed, except numbered names, which are only ever added.
QHash<QString, QString> MacroInterpreter::labeledMacroArgumentValues(const QStringList &keys, const QString &label,
                                                                     MacroType type) const
{
    QHash<QString, QString> values;
    for (const ScannedSnippet &scanned : scan(*this, type)) {
        for (const QString &macroString : scanned.macroStrings) {
            if (macroArgumentValue(macroString, u"name") != label)
                continue;
            for (const QString &key : keys) {
                if (key == QLatin1String("nameX")) {
                    // "nameX" reads name0, name1, and so on, up to the first missing one. Empty
                    // values are skipped but do not stop the walk.
                    for (int i = 0;; ++i) {
                        const QString numbered = QStringLiteral("name%1").arg(i);
                        const std::optional<QString> option = macroArgumentValue(macroString, numbered);
                        if (!option)
                            break;
                        if (!option->isEmpty())
                            values.insert(numbered, *option);
                    }
                } else if (const std::optional<QString> value = macroArgumentValue(macroString, key)) {
                    values.insert(key, *value);
                } else {
                    values.remove(key);
                }
            }
        }
    }
    return values;
}

// Matches by the old macro string when given, otherwise by label. With neither, it logs and
// changes nothing.
void MacroInterpreter::replaceLabeledMacroInAllSnippets(const QString &newMacroString, MacroType type,
                                                        const std::optional<QString> &label,
                                                        const std::optional<QString> &oldMacroString) const
{
    MacroSnippetStore *store = ServiceRegistry::get<MacroSnippetStore>();
    if (!store)
        return;
    for (const std::shared_ptr<MacroSnippet> &snippet : store->nonPublicUntrashedSnippets()) {
        // The cache is refreshed for every snippet, including those left unchanged.
        snippet->setCachedMacroStrings(macroStrings(snippet->plainText()));
        const std::unique_ptr<QTextDocument> text = snippet->attributedStringTextWithAttachments();
        bool changed = false;
        // Blocks and fragments are walked from last to first.
        for (QTextBlock block = text->lastBlock(); block.isValid(); block = block.previous()) {
            QList<QTextFragment> fragments;
            for (auto it = block.begin(); !it.atEnd(); ++it)
                fragments.append(it.fragment());
            for (auto fragment = fragments.crbegin(); fragment != fragments.crend(); ++fragment) {
                const std::shared_ptr<MacroTextAttachment> chip
                    = MacroTextAttachment::fromFormat(fragment->charFormat());
                if (!chip || chip->type() != type)
                    continue;
                bool counts = false;
                if (oldMacroString)
                    counts = chip->macroString() == *oldMacroString;
                else if (label)
                    counts = chip->label() == *label;
                else
                    Log::line(QStringLiteral("ERROR: #rjscdlll"));
                if (!counts)
                    continue;
                chip->setMacroString(newMacroString);
                chip->clearPreviewValue();
                changed = true;
            }
        }
        // Only snippets with a replaced chip are written back.
        if (changed)
            snippet->setAttributedStringTextWithAttachments(*text);
    }
}
