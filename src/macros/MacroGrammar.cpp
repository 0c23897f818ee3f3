// Finding macros and reading and writing their arguments.

#include "macros/HSSnippetMacroInterpreter.h"

#include "platform/Log.h"

#include <QStringMatcher>

#include <algorithm>

namespace {

const QString kColonEscape = QStringLiteral("(!(colon)!)");
const QString kEqualEscape = QStringLiteral("(!(equal)!)");
const QString kPercentEscape = QStringLiteral("(!(percent)!)");

bool hasShortForm(MacroType type)
{
    return type == MacroType::clipboard || type == MacroType::selection || type == MacroType::cursor;
}

// The closing markers of one kind, searched from positions that only grow:
// remembers the last answer so a text full of unterminated openings is still
// scanned once, not once per opening.
class ClosingMarkerSearch
{
public:
    ClosingMarkerSearch(QStringView text, const QString &marker) : m_text(text), m_marker(marker) {}

    // The end of the first closing marker at or after `from`, or -1.
    qsizetype endFrom(qsizetype from)
    {
        if (m_exhaustedFrom >= 0 && from >= m_exhaustedFrom)
            return -1;
        if (m_lastFound < from) {
            m_lastFound = m_marker.indexIn(m_text, from);
            if (m_lastFound < 0) {
                m_exhaustedFrom = from;
                return -1;
            }
        }
        return m_lastFound + m_marker.pattern().size();
    }

private:
    QStringView m_text;
    QStringMatcher m_marker;
    qsizetype m_lastFound = -1;
    qsizetype m_exhaustedFrom = -1;
};

// Where the value of `key` lies: after the first "key=", up to the next ':'.
std::optional<TextRange> argumentValueRange(QStringView macroString, QStringView key)
{
    qsizetype keyAt = macroString.indexOf(key);
    while (keyAt >= 0 && (keyAt + key.size() >= macroString.size() || macroString[keyAt + key.size()] != u'='))
        keyAt = macroString.indexOf(key, keyAt + 1);
    if (keyAt < 0)
        return std::nullopt;
    const qsizetype start = keyAt + key.size() + 1;
    const qsizetype end = macroString.indexOf(QLatin1Char(':'), start);
    if (end < 0)
        return std::nullopt;
    return TextRange{start, end - start};
}

} // namespace

HSSnippetMacroInterpreter &HSSnippetMacroInterpreter::shared()
{
    static HSSnippetMacroInterpreter interpreter;
    return interpreter;
}

QList<FoundMacro> HSSnippetMacroInterpreter::findMacroRanges(QStringView text) const
{
    QList<FoundMacro> found;
    if (text.size() < 2)
        return found;
    // An opening that would end at the text's last character is never found.
    const QStringView openingSpace = text.first(text.size() - 1);
    bool unterminated = false;

    for (MacroType type : MacroTypes::declarationOrder) {
        const QString name = MacroTypes::rawValue(type);
        const QStringMatcher opening(QLatin1Char('%') + name);
        // Long forms always close with "type%"; the short forms ("%cursor%",
        // "%clipboard%", "%selection%") are exact tokens.
        ClosingMarkerSearch closing(text, name + QLatin1Char('%'));
        qsizetype from = 0;
        while (true) {
            const qsizetype openAt = opening.indexIn(openingSpace, from);
            if (openAt < 0)
                break;
            const qsizetype openEnd = openAt + opening.pattern().size();
            qsizetype closeEnd = -1;
            if (hasShortForm(type) && openEnd < text.size() && text[openEnd] == QLatin1Char('%'))
                closeEnd = openEnd + 1;
            else
                closeEnd = closing.endFrom(openEnd);

            if (closeEnd < 0) {
                unterminated = true;
                from = openEnd - 1;
                continue;
            }
            found.append({TextRange{openAt, closeEnd - openAt}, type});
            // The closing '%' may open the next macro of this kind.
            from = closeEnd - 1;
        }
    }

    if (unterminated && Log::debugMode()) {
        // The text itself may hold clipboard content: only its size is logged.
        Log::line(QStringLiteral("WARNING: #3ddsdsc string may contain unsupported macros: (%1 characters)")
                      .arg(text.size()));
    }

    std::sort(found.begin(), found.end(),
              [](const FoundMacro &a, const FoundMacro &b) { return a.range.location > b.range.location; });
    return found;
}

QString HSSnippetMacroInterpreter::escapeArgumentValue(QString value)
{
    value.replace(QLatin1Char(':'), kColonEscape);
    value.replace(QLatin1Char('='), kEqualEscape);
    value.replace(QLatin1Char('%'), kPercentEscape);
    return value;
}

QString HSSnippetMacroInterpreter::unescapeArgumentValue(QString value)
{
    value.replace(kColonEscape, QStringLiteral(":"));
    value.replace(kEqualEscape, QStringLiteral("="));
    value.replace(kPercentEscape, QStringLiteral("%"));
    return value;
}

bool HSSnippetMacroInterpreter::boolValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                               text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar first = text[i];
    return first == QLatin1Char('Y') || first == QLatin1Char('y') || first == QLatin1Char('T') ||
           first == QLatin1Char('t') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
}

std::optional<qint64> HSSnippetMacroInterpreter::integerValue(QStringView text)
{
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (digitsFrom == text.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> HSSnippetMacroInterpreter::macroArgumentValue(QStringView macroString, QStringView key) const
{
    const std::optional<TextRange> range = argumentValueRange(macroString, key);
    if (!range)
        return std::nullopt;
    return unescapeArgumentValue(macroString.mid(range->location, range->length).toString());
}

QString HSSnippetMacroInterpreter::setMacroArgumentValue(const QString &value, const QString &key,
                                                         const QString &macroString, bool escape) const
{
    if (macroString.isEmpty())
        return macroString;
    const QString written = escape ? escapeArgumentValue(value) : value;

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
    if (macroString == shortForm)
        return QLatin1Char('%') + name + QLatin1Char(':') + argument + name + QLatin1Char('%');

    const QString prefix = QLatin1Char('%') + name + QLatin1Char(':');
    if (!macroString.startsWith(prefix))
        return macroString;
    QString result = macroString;
    result.insert(prefix.size(), argument);
    return result;
}

std::optional<QString> HSSnippetMacroInterpreter::removeMacroArgument(const QString &key,
                                                                      const QString &macroString) const
{
    const QString needle = QLatin1Char(':') + key + QLatin1Char('=');
    const qsizetype needleAt = macroString.indexOf(needle);
    if (needleAt < 0)
        return std::nullopt;
    const qsizetype needleEnd = needleAt + needle.size();
    const std::optional<TextRange> value = argumentValueRange(macroString, key);
    if (!value || value->location != needleEnd) {
        Log::warning("rgjgbdd", QStringLiteral("%1 =?= %2 ").arg(needleEnd).arg(value ? value->location : -1));
        return std::nullopt;
    }
    QString result = macroString;
    result.remove(needleAt, value->end() - needleAt);
    return result;
}

std::optional<MacroType> HSSnippetMacroInterpreter::macroType(QStringView macroString) const
{
    const qsizetype colon = macroString.indexOf(QLatin1Char(':'));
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

std::optional<KeyCombination> HSSnippetMacroInterpreter::keyCombination(QStringView macroString) const
{
    const auto number = [&](QStringView key) {
        return integerValue(macroArgumentValue(macroString, key).value_or(QStringLiteral("0")));
    };
    const std::optional<qint64> flags = number(u"modFlags");
    const std::optional<qint64> code = number(u"code");
    if (!flags || !code)
        return std::nullopt;
    return KeyCombination{*code, *flags};
}

QStringList HSSnippetMacroInterpreter::macroStrings(QStringView text) const
{
    QStringList strings;
    for (const FoundMacro &macro : findMacroRanges(text)) {
        if (!macro.range.fitsIn(text.size())) {
            Log::error("etert45454", macro.range.description() + QStringLiteral(", %1").arg(text.size()));
            continue;
        }
        strings.append(text.mid(macro.range.location, macro.range.length).toString());
    }
    return strings;
}

QString HSSnippetMacroInterpreter::replaceMacrosWithPlaceholders(QString &text) const
{
    for (const FoundMacro &macro : findMacroRanges(text)) {
        text.replace(macro.range.location, macro.range.length,
                     QLatin1Char('[') + MacroTypes::title(macro.type) + QLatin1Char(']'));
    }
    return text;
}

QList<FoundMacro> HSSnippetMacroInterpreter::macroRangesExcludingSnippets(QStringView text) const
{
    QList<FoundMacro> result;
    const QList<FoundMacro> found = findMacroRanges(text);
    for (auto macro = found.crbegin(); macro != found.crend(); ++macro) {
        if (macro->type != MacroType::snippet)
            result.append(*macro);
    }
    return result;
}
