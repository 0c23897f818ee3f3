// Date macros: custom formats, date arithmetic and the text of a whole date macro.

#include "macros/DateFormatting.h"
#include "macros/MacroInterpreter.h"
#include "platform/Characters.h"
#include "platform/Log.h"

#include <QCoreApplication>

namespace {

// One stretch of a custom format: a literal character, or a "%" run of one
// repeated character (empty when the "%" ends the format).
struct FormatPiece {
    bool isRun = false;
    QString text;
};

// Walks the elements returned by Characters::split rather than UTF-16 units. A run is the longest
// stretch equal to the element after '%', e.g. "%ddMM" gives the run "dd" and then literals "M"
// and "M".
QList<FormatPiece> splitFormat(const QString &format)
{
    QList<FormatPiece> pieces;
    const QStringList characters = Characters::split(format);
    qsizetype i = 0;
    while (i < characters.size()) {
        if (characters[i] != QLatin1String("%")) {
            pieces.append({false, characters[i]});
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        QString run;
        // A '%' at the very end gives an empty run.
        if (j < characters.size()) {
            const QString repeated = characters[j];
            while (j < characters.size() && characters[j] == repeated) {
                run += repeated;
                ++j;
            }
        }
        pieces.append({true, run});
        i = j;
    }
    return pieces;
}

// "Y" is the week-based year to the formatter; users mean the calendar year.
// Only runs are changed: literal text keeps its letters.
QString lowerYearRuns(const QString &format)
{
    QString result;
    for (const FormatPiece &piece : splitFormat(format)) {
        if (piece.isRun) {
            result += QLatin1Char('%');
            result += piece.text.startsWith(QLatin1Char('Y'))
                ? QString(piece.text).replace(QLatin1Char('Y'), QLatin1Char('y'))
                : piece.text;
        } else {
            result += piece.text;
        }
    }
    return result;
}

enum class LengthKind { style, custom, unknown };

struct Length {
    LengthKind kind = LengthKind::unknown;
    DateFormatting::Style style = DateFormatting::Style::none;
};

// Any other text, including letter-case variants, gives the unknown kind with style none.
Length parseLength(const QString &value)
{
    using DateFormatting::Style;
    if (value == QLatin1String("none"))
        return {LengthKind::style, Style::none};
    if (value == QLatin1String("short"))
        return {LengthKind::style, Style::short_};
    if (value == QLatin1String("medium"))
        return {LengthKind::style, Style::medium};
    if (value == QLatin1String("long"))
        return {LengthKind::style, Style::long_};
    if (value == QLatin1String("full"))
        return {LengthKind::style, Style::full};
    if (value == QLatin1String("custom"))
        return {LengthKind::custom, Style::none};
    return {};
}

QString unsupportedMacroFormat()
{
    return QCoreApplication::translate("MacroInterpreter", "Unsupported macro format");
}

} // namespace

// Turns a format into token-field elements. Literal pieces stay plain strings. Runs of '1' or '2'
// of any length collapse to the fixed "%1111" or "%2222". Every other run becomes a DateToken with
// its '%' restored, so a trailing empty run becomes the token "%".
QList<DateTokenElement> MacroInterpreter::dateTokens(const QString &format) const
{
    QList<DateTokenElement> elements;
    for (const FormatPiece &piece : splitFormat(format)) {
        if (!piece.isRun)
            elements.append(piece.text);
        else if (piece.text.startsWith(QLatin1Char('1')))
            elements.append(QStringLiteral("%1111"));
        else if (piece.text.startsWith(QLatin1Char('2')))
            elements.append(QStringLiteral("%2222"));
        else
            elements.append(DateToken(QLatin1Char('%') + piece.text));
    }
    return elements;
}

// Follows the same split as dateTokens. Runs of '1' and '2' print ':' and '=', e.g. "%HH%11%mm"
// gives the hour, ':' and the minute. A trailing empty run prints nothing.
QString MacroInterpreter::customDateString(const QString &format, const QDateTime &date) const
{
    QString result;
    const QByteArray userLocale = DateFormatting::preferredLocaleId();
    for (const FormatPiece &piece : splitFormat(format)) {
        if (!piece.isRun) {
            result += piece.text;
        } else if (piece.text.isEmpty()) {
            continue;
        } else if (piece.text.startsWith(QLatin1Char('1'))) {
            result += QLatin1Char(':');
        } else if (piece.text.startsWith(QLatin1Char('2'))) {
            result += QLatin1Char('=');
        } else {
            // Hours keep 24-hour digits whatever the user's clock preference.
            const QByteArray locale
                = piece.text.startsWith(QLatin1Char('H')) ? DateFormatting::posixLocaleId : userLocale;
            // A run the formatter refuses comes out as it stands.
            result += DateFormatting::formatPattern(piece.text, date, locale).value_or(piece.text);
        }
    }
    return result;
}

// Returns the date unchanged when math or mathType is missing or math is not an integer. Only a
// failed add yields none, which dateString turns into the error text.
std::optional<QDateTime> MacroInterpreter::applyDateMath(const QString &macroString,
                                                                  const QDateTime &date) const
{
    const std::optional<QString> math = macroArgumentValue(macroString, u"math");
    if (!math)
        return date;
    const std::optional<QString> mathType = macroArgumentValue(macroString, u"mathType");
    if (!mathType)
        return date;
    const std::optional<qint64> amount = MacroInterpreter::integerValue(*math);
    if (!amount)
        return date;

    using DateFormatting::Field;
    // Built once, on the first call that gets this far.
    static const QList<std::pair<QString, Field>> units{
        {QStringLiteral("seconds"), Field::second}, {QStringLiteral("minutes"), Field::minute},
        {QStringLiteral("hours"), Field::hour},     {QStringLiteral("days"), Field::day},
        {QStringLiteral("months"), Field::month},   {QStringLiteral("years"), Field::year},
    };
    for (const auto &[name, field] : units) {
        // Names are compared exactly, so "Days" is not a known unit.
        if (*mathType == name)
            return DateFormatting::add(date, field, *amount);
    }
    // The value came from a snippet: only which argument was wrong is logged.
    Log::warning("43fzuewin",
                 QStringLiteral("date macro with an unknown mathType (%1 characters)").arg(mathType->size()));
    return date;
}

// Both length arguments are required. Math is applied first, so every part below formats the
// shifted date.
QString MacroInterpreter::dateString(const QString &macroString, const QDateTime &date, bool applyMath) const
{
    const std::optional<QString> dateLengthValue = macroArgumentValue(macroString, u"dateLength");
    const std::optional<QString> timeLengthValue = macroArgumentValue(macroString, u"timeLength");
    if (!dateLengthValue || !timeLengthValue)
        return unsupportedMacroFormat();

    QDateTime shown = date;
    if (applyMath) {
        const std::optional<QDateTime> shifted = applyDateMath(macroString, date);
        if (!shifted)
            return unsupportedMacroFormat();
        shown = *shifted;
    }

    const Length dateLength = parseLength(*dateLengthValue);
    const Length timeLength = parseLength(*timeLengthValue);
    // Unknown lengths are only logged; formatting still goes on.
    if (dateLength.kind == LengthKind::unknown)
        Log::line(QStringLiteral("WARNING: #f4rvcev date macro with an unknown dateLength (%1 characters)")
                      .arg(dateLengthValue->size()));
    if (timeLength.kind == LengthKind::unknown)
        Log::warning(
            "6hzrt6nn",
            QStringLiteral("date macro with an unknown timeLength (%1 characters)").arg(timeLengthValue->size()));

    const QByteArray locale = DateFormatting::preferredLocaleId();
    // Only the date part lowers its 'Y' runs; a missing format argument gives empty text for that
    // part.
    const auto customPart = [&](const char16_t *key, bool lowerYears) {
        const std::optional<QString> format = macroArgumentValue(macroString, key);
        if (!format)
            return QString();
        return customDateString(lowerYears ? lowerYearRuns(*format) : *format, shown);
    };

    // An unknown length formats like "none".
    if (dateLength.kind != LengthKind::custom && timeLength.kind != LengthKind::custom)
        return DateFormatting::formatStyles(dateLength.style, timeLength.style, shown, locale);

    // With at least one custom part, the date and time texts are concatenated with no separator,
    // e.g. a custom date followed directly by the short time.
    QString result;
    if (dateLength.kind == LengthKind::custom)
        result += customPart(u"dateFormat", true);
    else
        result += DateFormatting::formatStyles(dateLength.style, DateFormatting::Style::none, shown, locale);
    if (timeLength.kind == LengthKind::custom)
        result += customPart(u"timeFormat", false);
    else
        result += DateFormatting::formatStyles(DateFormatting::Style::none, timeLength.style, shown, locale);
    return result;
}
