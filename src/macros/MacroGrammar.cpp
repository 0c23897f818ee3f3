// Finding macros and reading and writing their arguments.

#include "macros/MacroInterpreter.h"
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// These escape texts stand in for ':', '=' and '%' inside argument values, because the grammar
// uses those characters as separators. escapeArgumentValue writes the escapes and
// unescapeArgumentValue reads them back.
const QString kColonEscape = QStringLiteral("(!(colon)!)");
const QString kEqualEscape = QStringLiteral("(!(equal)!)");
const QString kPercentEscape = QStringLiteral("(!(percent)!)");

// These are the kinds that may appear as the bare token "%name%" with no arguments.
// findMacroRanges tests for this before it looks for a closing "name%" marker.
bool hasShortForm(MacroType type)
{
    return type == MacroType::clipboard || type == MacroType::selection || type == MacroType::cursor;
}

// Every macro starts and ends with '%': the finder visits only the percent
// signs of the text, found in one pass, instead of searching the text once
// per kind.
QList<qsizetype> percentSigns(QStringView text)
{
    // Positions come out in rising order, for example "a%b%" gives [1, 3].
    QList<qsizetype> positions;
    for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0; at = text.indexOf(QLatin1Char('%'), at + 1))
        positions.append(at);
    return positions;
}

// The closing markers ("name%") of one kind, searched from positions that
// only grow, so each kind walks the percent signs once however many of its
// openings are unterminated.
class ClosingMarkerSearch
{
public:
    // Only the address of `percents` is kept, so the list must outlive the search. Successive
    // calls must pass non-decreasing `from` values, because m_next never moves back.
    ClosingMarkerSearch(QStringView text, const QList<qsizetype> &percents, QStringView name)
        : m_text(text)
        , m_percents(&percents)
        , m_name(name)
    {
    }

    // The end of the first closing marker that starts at or after `from`, or -1.
    qsizetype endFrom(qsizetype from)
    {
        // A marker "name%" that starts at or after `from` has its '%' at least name.size() further
        // on. For example, with `from` 10 and the name "date", only a percent at 14 or later can
        // qualify.
        const qsizetype firstPercent = from + m_name.size();
        const QList<qsizetype> &percents = *m_percents;
        while (m_next < percents.size()
               && (percents[m_next] < firstPercent
                   || m_text.sliced(percents[m_next] - m_name.size(), m_name.size()) != m_name))
            ++m_next;
        // A marker skipped here lay before `from`; later calls start further on.
        return m_next < percents.size() ? percents[m_next] + 1 : -1;
    }

private:
    QStringView m_text;
    const QList<qsizetype> *m_percents;
    QStringView m_name;
    qsizetype m_next = 0;
};

// Where the value of `key` lies: after the first "key=", up to the next ':'.
std::optional<TextRange> argumentValueRange(QStringView macroString, QStringView key)
{
    // The loop takes the first occurrence of the key that is directly followed by '=' and skips
    // the others. For example, in "%t:keyx=1:key=2:t%" with key "key", the first hit is followed
    // by 'x', so the second hit is used.
    qsizetype keyAt = macroString.indexOf(key);
    while (keyAt >= 0 && (keyAt + key.size() >= macroString.size() || macroString[keyAt + key.size()] != u'='))
        keyAt = macroString.indexOf(key, keyAt + 1);
    if (keyAt < 0)
        return std::nullopt;
    // The value starts just past '=' and runs up to, but not including, the next ':'. For example,
    // in "%key:code=36:key%" with key "code", keyAt is 5, start is 10 and the colon is at 12,
    // giving the range {10, 2}, which is "36".
    const qsizetype start = keyAt + key.size() + 1;
    const qsizetype end = macroString.indexOf(QLatin1Char(':'), start);
    if (end < 0)
        return std::nullopt;
    return TextRange{start, end - start};
}

} // namespace

// A function-local static is created once, on the first call, and C++ makes that initialisation
// thread-safe.
MacroInterpreter &MacroInterpreter::shared()
{
    static MacroInterpreter interpreter;
    return interpreter;
}

QList<FoundMacro> MacroInterpreter::findMacroRanges(QStringView text) const
{
    QList<FoundMacro> found;
    // A text of fewer than two characters cannot hold both an opening '%' and a closing '%'.
    if (text.size() < 2)
        return found;
    bool unterminated = false;

    // One walk over the percent signs; each kind keeps where its own search
    // goes on (a macro's closing '%' may open the next of its kind).
    const QList<qsizetype> percents = percentSigns(text);
    // This is the search state of one kind. `from` is the lowest percent position at which this
    // kind may open next, and it moves past each found macro and each failed opening.
    struct KindSearch {
        MacroType type;
        QStringView name;
        ClosingMarkerSearch closing;
        qsizetype from = 0;
    };
    std::vector<KindSearch> kinds;
    kinds.reserve(MacroTypes::declarationOrder.size());
    // The names are built once per process. The QStringViews stored in `kinds` point into this
    // static array, so they stay valid after the lambda returns.
    static const std::array<QString, MacroTypes::declarationOrder.size()> names = [] {
        std::array<QString, MacroTypes::declarationOrder.size()> result;
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = MacroTypes::rawValue(MacroTypes::declarationOrder[i]);
        return result;
    }();
    for (size_t i = 0; i < names.size(); ++i)
        kinds.push_back({MacroTypes::declarationOrder[i], names[i], ClosingMarkerSearch(text, percents, names[i]), 0});

    // Each percent sign is tried as an opening for every kind, in declaration order.
    for (const qsizetype openAt : percents) {
        for (KindSearch &kind : kinds) {
            // openEnd is the index just after the name. For example, "%date:" at 0 with the name
            // "date" gives openEnd 5, the position of ':'. The size check guarantees that
            // text[openEnd] exists.
            const qsizetype openEnd = openAt + 1 + kind.name.size();
            // An opening that would end at the text's last character is never found.
            if (openAt < kind.from || openEnd > text.size() - 1 || text[openAt + 1] != kind.name.front()
                || text.sliced(openAt + 1, kind.name.size()) != kind.name)
                continue;
            qsizetype closeEnd = -1;
            // Long forms always close with "type%"; the short forms ("%cursor%",
            // "%clipboard%", "%selection%") are exact tokens.
            if (hasShortForm(kind.type) && text[openEnd] == QLatin1Char('%'))
                closeEnd = openEnd + 1;
            else
                closeEnd = kind.closing.endFrom(openEnd);

            // When no closing marker exists, this kind skips the percent signs that fall inside
            // the opening it just tried. After a found macro, `from` stays on its closing '%'. For
            // example, in "%date:a:date%date:b:date%" the first macro ends at the percent at 12,
            // which then opens the second macro.
            if (closeEnd < 0) {
                unterminated = true;
                kind.from = openEnd - 1;
            } else {
                found.append({TextRange{openAt, closeEnd - openAt}, kind.type});
                kind.from = closeEnd - 1;
            }
            // Type names differ in their text: no other kind opens here.
            break;
        }
    }

    // Outside debug mode, an unterminated opening is dropped silently.
    if (unterminated && Log::debugMode()) {
        // The text itself may hold clipboard content: only its size is logged.
        Log::line(QStringLiteral("WARNING: #3ddsdsc string may contain unsupported macros: (%1 characters)")
                      .arg(text.size()));
    }

    // Sorting by falling location lets callers rewrite ranges from the end of the text, so the
    // ranges they have not yet handled keep their positions.
    std::sort(found.begin(), found.end(),
              [](const FoundMacro &a, const FoundMacro &b) { return a.range.location > b.range.location; });
    return found;
}

QString MacroInterpreter::escapeArgumentValue(QString value)
{
    // None of the three escape texts contains ':', '=' or '%', so an escaped value holds no
    // separator. For example, "a:b" becomes "a(!(colon)!)b".
    value.replace(QLatin1Char(':'), kColonEscape);
    value.replace(QLatin1Char('='), kEqualEscape);
    value.replace(QLatin1Char('%'), kPercentEscape);
    return value;
}

QString MacroInterpreter::unescapeArgumentValue(QString value)
{
    value.replace(kColonEscape, QStringLiteral(":"));
    value.replace(kEqualEscape, QStringLiteral("="));
    value.replace(kPercentEscape, QStringLiteral("%"));
    return value;
}

bool MacroInterpreter::boolValue(QStringView text)
{
    // For example, "  -007" skips the blanks, the sign and the zeros, reaches '7' and gives true.
    // Both "000" and the empty text run to the end and give false, and "no" gives false.
    qsizetype i = 0;
    while (i < text.size()
           && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\n')
               || text[i] == QLatin1Char('\r')))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar first = text[i];
    return first == QLatin1Char('Y') || first == QLatin1Char('y') || first == QLatin1Char('T')
        || first == QLatin1Char('t') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
}

std::optional<qint64> MacroInterpreter::integerValue(QStringView text)
{
    // The characters are checked here, so blanks or a lone sign give none, where toLongLong might
    // accept them. For example, "+12" gives 12, while "-" and "" give none.
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digitsFrom == text.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // The `ok` flag from toLongLong rejects a digit string that overflows qint64.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> MacroInterpreter::macroArgumentValue(QStringView macroString, QStringView key) const
{
    const std::optional<TextRange> range = argumentValueRange(macroString, key);
    if (!range)
        return std::nullopt;
    return unescapeArgumentValue(macroString.mid(range->location, range->length).toString());
}

QString MacroInterpreter::setMacroArgumentValue(const QString &value, const QString &key,
                                                         const QString &macroString, bool escape) const
{
    // An empty macro string has no kind and no arguments to change, so it comes back as it is.
    if (macroString.isEmpty())
        return macroString;
    const QString written = escape ? escapeArgumentValue(value) : value;

    // An existing key has its value replaced in place. For example, setting code to 48 in
    // "%key:code=36:key%" gives "%key:code=48:key%".
    if (const std::optional<TextRange> range = argumentValueRange(macroString, key)) {
        QString result = macroString;
        result.replace(range->location, range->length, written);
        return result;
    }

    const std::optional<MacroType> type = macroType(macroString);
    if (!type)
        return macroString;
    const QString name = MacroTypes::rawValue(*type);
    const QString argument = key + QLatin1Char('=') + written + QLatin1Char(':');
    const QString shortForm = QLatin1Char('%') + name + QLatin1Char('%');
    // For example, "%cursor%" with the key name and the value x becomes "%cursor:name=x:cursor%".
    if (macroString == shortForm)
        return QLatin1Char('%') + name + QLatin1Char(':') + argument + name + QLatin1Char('%');

    // A new argument goes right after "%name:". For example, adding name=d to
    // "%date:format=x:date%" gives "%date:name=d:format=x:date%".
    const QString prefix = QLatin1Char('%') + name + QLatin1Char(':');
    if (!macroString.startsWith(prefix))
        return macroString;
    QString result = macroString;
    result.insert(prefix.size(), argument);
    return result;
}

std::optional<QString> MacroInterpreter::removeMacroArgument(const QString &key,
                                                                      const QString &macroString) const
{
    // The leading ':' in the needle anchors the key at the start of an argument. The removal runs
    // from this ':' to the end of the value, so removing a from "%t:a=1:b=2:t%" gives "%t:b=2:t%".
    const QString needle = QLatin1Char(':') + key + QLatin1Char('=');
    const qsizetype needleAt = macroString.indexOf(needle);
    if (needleAt < 0)
        return std::nullopt;
    const qsizetype needleEnd = needleAt + needle.size();
    const std::optional<TextRange> value = argumentValueRange(macroString, key);
    // This check requires that argumentValueRange found the same occurrence as the needle. For
    // example, in "%t:xa=1:a=2:t%" with key a, the needle ends at 10, but "a=" is first found
    // inside "xa=", where its value starts at 6. So nothing is removed.
    if (!value || value->location != needleEnd) {
        Log::warning("rgjgbdd", QStringLiteral("%1 =?= %2 ").arg(needleEnd).arg(value ? value->location : -1));
        return std::nullopt;
    }
    QString result = macroString;
    result.remove(needleAt, value->end() - needleAt);
    return result;
}

std::optional<MacroType> MacroInterpreter::macroType(QStringView macroString) const
{
    const qsizetype colon = macroString.indexOf(QLatin1Char(':'));
    // With a colon present, the kind name is the text between an optional leading '%' and the
    // first ':', for example "date" in "%date:format=x:date%".
    if (colon >= 0) {
        const qsizetype start = macroString.startsWith(QLatin1Char('%')) ? 1 : 0;
        return MacroTypes::fromRawValue(macroString.mid(start, colon - start));
    }
    if (macroString.contains(u"%cursor%"))
        return MacroType::cursor;
    if (macroString.contains(u"%clipboard%"))
        return MacroType::clipboard;
    return std::nullopt;
}

std::optional<KeyCombination> MacroInterpreter::keyCombination(QStringView macroString) const
{
    const auto number = [&](QStringView key) {
        // An absent argument reads as "0", but a present argument that is not an integer makes the
        // whole result none.
        return integerValue(macroArgumentValue(macroString, key).value_or(QStringLiteral("0")));
    };
    const std::optional<qint64> flags = number(u"modFlags");
    const std::optional<qint64> code = number(u"code");
    if (!flags || !code)
        return std::nullopt;
    return KeyCombination{*code, *flags};
}

QStringList MacroInterpreter::macroStrings(QStringView text) const
{
    QStringList strings;
    for (const FoundMacro &macro : findMacroRanges(text)) {
        // Ranges that do not fit inside the text are logged and skipped, and the other macros are
        // still returned.
        if (!macro.range.fitsIn(text.size())) {
            Log::error("etert45454", macro.range.description() + QStringLiteral(", %1").arg(text.size()));
            continue;
        }
        strings.append(text.mid(macro.range.location, macro.range.length).toString());
    }
    return strings;
}

QString MacroInterpreter::replaceMacrosWithPlaceholders(QString &text) const
{
    // findMacroRanges returns the ranges with the highest location first. Each replacement changes
    // the text length only after the ranges still waiting, so those ranges stay valid.
    for (const FoundMacro &macro : findMacroRanges(text)) {
        text.replace(macro.range.location, macro.range.length,
                     QLatin1Char('[') + MacroTypes::title(macro.type) + QLatin1Char(']'));
    }
    return text;
}

QList<FoundMacro> MacroInterpreter::macroRangesExcludingSnippets(QStringView text) const
{
    QList<FoundMacro> result;
    const QList<FoundMacro> found = findMacroRanges(text);
    // Walking the list in reverse turns its falling order into the rising order this method
    // returns.
    for (auto macro = found.crbegin(); macro != found.crend(); ++macro) {
        if (macro->type != MacroType::snippet)
            result.append(*macro);
    }
    return result;
}
