/*
 * Implements the fuzz targets. Each turns raw bytes into UTF-16 text, drives the shared macro
 * interpreter with it, and aborts through check when an invariant fails. finder checks the ranges
 * findMacroRanges reports. arguments round-trips escaped argument values and feeds the remaining
 * argument and date calls. expansion installs a FuzzSnippetStore built from the input before
 * nested expansion and processMacros, and removes it afterwards. setUp fixes the locale and time
 * zone used for dates.
 */
#include "FuzzTargets.h"

#include "macros/DateFormatting.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroSnippetStore.h"
#include "platform/ServiceRegistry.h"

#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

namespace {

// Aborts rather than returning, so libFuzzer reports the input that broke the invariant as a
// crash.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// Input bytes as UTF-16 code units, so lone surrogates and any character reach the engine.
QString utf16(const uint8_t *data, size_t size)
{
    // Bytes are read in little-endian pairs: 41 00 42 00 gives the two code units 'A' and 'B'. An
    // odd last byte is dropped by size / 2.
    QString text;
    text.resize(static_cast<qsizetype>(size / 2));
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

// Splits the input at the first NUL code unit, or returns it whole.
std::pair<QString, QString> twoTexts(const QString &text)
{
    // Only the first NUL splits: "x\0y\0z" gives "x" and "y\0z". Without a NUL the second text is
    // empty.
    const qsizetype split = text.indexOf(QChar(0));
    if (split < 0)
        return {text, QString()};
    return {text.left(split), text.mid(split + 1)};
}

const MacroInterpreter &engine()
{
    return MacroInterpreter::shared();
}

void checkFound(const QString &text, const QList<FoundMacro> &found)
{
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Each range must fit in the text, span at least two characters, and start and end with
        // '%'. Consecutive ranges must fall strictly in location.
        check(found[i].range.fitsIn(text.size()), "found range fits the text");
        check(found[i].range.length >= 2, "a macro has at least two characters");
        check(text[found[i].range.location] == QLatin1Char('%'), "a macro starts with %");
        check(text[found[i].range.end() - 1] == QLatin1Char('%'), "a macro ends with %");
        if (i > 0)
            check(found[i - 1].range.location > found[i].range.location, "highest location first");
    }
}

// Resolves abbreviations "a" to "d" to texts cut from the input, so loops and
// chains come up.
class FuzzSnippetStore : public MacroSnippetStore
{
public:
    // Every snippet has the same uuid and title and ignores writes; only the text differs, and
    // each document call builds a fresh QTextDocument from it.
    class Snippet : public MacroSnippet
    {
    public:
        explicit Snippet(QString text)
            : m_text(std::move(text))
        {
        }
        QString uuid() const override { return QStringLiteral("uuid"); }
        QString title() const override { return QStringLiteral("title"); }
        SnippetType type() const override { return SnippetType::plainText; }
        QString plainText() const override { return m_text; }
        void setCachedMacroStrings(const QStringList &) override {}
        std::unique_ptr<QTextDocument> attributedStringText() const override
        {
            auto document = std::make_unique<QTextDocument>();
            document->setPlainText(m_text);
            return document;
        }
        std::unique_ptr<QTextDocument> attributedStringTextWithAttachments() const override
        {
            return attributedStringText();
        }
        void setAttributedStringTextWithAttachments(const QTextDocument &) override {}

    private:
        QString m_text;
    };

    explicit FuzzSnippetStore(const QString &texts)
    {
        // The snippet part of the input is split at '|' and at most four parts are kept, one for
        // each abbreviation "a" to "d"; "x|y" gives two snippets.
        const QStringList parts = texts.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 4); ++i)
            m_snippets.append(std::make_shared<Snippet>(parts[i]));
    }

    std::shared_ptr<MacroSnippet> snippetForAbbreviation(const QString &abbreviation) override
    {
        if (abbreviation.size() != 1)
            return nullptr;
        // 'a' maps to 0 and 'd' to 3. A character below 'a' gives a negative index, and an index
        // past the kept parts gives nullptr, as does any abbreviation that is not one character
        // long.
        const qsizetype index = abbreviation[0].unicode() - u'a';
        return index >= 0 && index < m_snippets.size() ? m_snippets[index] : nullptr;
    }

    QList<std::shared_ptr<MacroSnippet>> nonPublicUntrashedSnippets() override
    {
        return {m_snippets.cbegin(), m_snippets.cend()};
    }

private:
    QList<std::shared_ptr<MacroSnippet>> m_snippets;
};

} // namespace

namespace MacroFuzz {

void setUp()
{
    DateFormatting::setEnvironmentForTesting("en_US", "UTC");
}

void finder(const uint8_t *data, size_t size)
{
    const QString text = utf16(data, size);
    const QList<FoundMacro> found = engine().findMacroRanges(text);
    checkFound(text, found);
    check(engine().macroStrings(text).size() == found.size(), "one macro string per macro");
    check(engine().macroRangesExcludingSnippets(text).size() <= found.size(), "filtering only drops");
    QString placeholders = text;
    engine().replaceMacrosWithPlaceholders(placeholders);
}

void arguments(const uint8_t *data, size_t size)
{
    // Text before the first NUL is used as a macro and the text after it as a value; the key is
    // the value's first eight characters.
    const auto [macro, value] = twoTexts(utf16(data, size));
    const QString key = value.left(8);

    // Whatever the value, writing it escaped into a fresh macro reads back the
    // same (text that already looks like an escape is read as one).
    for (const QString &templateKey : {QStringLiteral("name"), QStringLiteral("default")}) {
        // Writes the value into the textfield's default template, with escaping on.
        const QString written = engine().setMacroArgumentValue(value, templateKey,
                                                               MacroTypes::defaultTemplate(MacroType::textField), true);
        // Only the read-back check is skipped for such values; the one-macro check below still
        // applies to them.
        if (!value.contains(QLatin1String("(!(")))
            check(engine().macroArgumentValue(written, templateKey) == value, "escaped value reads back");
        check(engine().findMacroRanges(written).size() == 1, "escaped value keeps one macro");
    }

    // These results are discarded: the calls only have to return on any macro, key and value
    // without crashing.
    engine().macroArgumentValue(macro, key);
    engine().setMacroArgumentValue(value, key, macro, false);
    engine().setMacroArgumentValue(value, key, macro, true);
    engine().removeMacroArgument(key, macro);
    engine().macroType(macro);
    engine().keyCombination(macro);
    engine().previewString(macro);
    // A fixed instant in UTC, so date output depends only on the input.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1736312529, Qt::UTC);
    engine().dateString(macro, date, true);
    engine().applyDateMath(macro, date);
    engine().dateTokens(value);
    // The custom format is cut to 64 characters.
    engine().customDateString(value.left(64), date);
}

void expansion(const uint8_t *data, size_t size)
{
    // The two header bytes are needed; shorter inputs test nothing.
    if (size < 2)
        return;
    // Byte 0 holds flags: bit 0 goes to expandNestedSnippets, bit 1 selects attachment mode, and
    // bit 2 is passed to processMacros. Byte 1 skips the type whose enum value is n when bit n is
    // set, so types numbered 8 or more are never skipped.
    const uint8_t flags = data[0];
    const auto [text, snippets] = twoTexts(utf16(data + 2, size - 2));
    QSet<MacroType> skip;
    for (MacroType type : MacroTypes::declarationOrder) {
        if (data[1] & (1u << static_cast<int>(type)))
            skip.insert(type);
    }

    // The input's own snippets are installed as the store before expansion, so nested-snippet
    // macros resolve among "a" to "d". The store is uninstalled at the end, and the next input
    // starts without it.
    ServiceRegistry::install<MacroSnippetStore>(std::make_shared<FuzzSnippetStore>(snippets));
    QTextDocument document;
    document.setPlainText(text);
    engine().expandNestedSnippets(document, {}, 2, flags & 1);

    const bool attachments = flags & 2;
    const MacroProcessingResult result
        = engine().processMacros(document, std::nullopt, attachments, skip, flags & 4, false);
    // characterCount includes the document's final paragraph separator, so one is subtracted to
    // get the length of the finished text.
    const qsizetype finished = document.characterCount() - 1;
    check(result.text == &document, "the pass works in place");
    check(result.rangeOfSpecialKeys.size() == result.specialKeyTypes.size(), "one part per action");
    for (const TextRange &part : result.rangeOfSpecialKeys)
        check(part.fitsIn(finished), "parts lie in the finished text");
    // Each key of combiKeys must be a valid index into specialKeyTypes and must point at a combi
    // action.
    for (auto it = result.combiKeys.cbegin(); it != result.combiKeys.cend(); ++it)
        check(it.key() >= 0 && it.key() < result.specialKeyTypes.size()
                  && result.specialKeyTypes[it.key()] == MacroActions::combi,
              "combinations belong to combi actions");
    // In attachment mode neither a special-key action nor a cursor range may come out of the pass.
    if (attachments)
        check(result.specialKeyTypes.isEmpty() && !result.cursorRange, "attachment mode makes no actions");
    ServiceRegistry::uninstall<MacroSnippetStore>();
}

} // namespace MacroFuzz
