/*
 * Maps the date-format and offset-unit enumerations to the strings they are stored as, and to
 * translated titles for pickers. Each enumeration has a constexpr table of rows. A Table pairs a
 * table with its translation context and answers every question by a linear search of the rows, so
 * both public namespaces wrap one generic code path. allCases returns the cases in the order of
 * the table's rows.
 */
#include "macroeditors/DateAndTimeMacroFormats.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

// One case of a stored enumeration: its stored value and its title (a translation key).
template <typename Case> struct Row {
    Case value;
    const char *rawValue;
    const char *title;
};

// There is one row for each of the six enumerators, in picker order. fromRawValue matches stored
// text against these raw strings, so changing one stops values stored under the old string from
// being read back.
constexpr std::array<Row<DateAndTimeMacroDateFormat>, 6> kDateFormats{{
    {DateAndTimeMacroDateFormat::none, "none", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "None")},
    {DateAndTimeMacroDateFormat::custom, "custom", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Custom")},
    {DateAndTimeMacroDateFormat::short_, "short", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Short")},
    {DateAndTimeMacroDateFormat::medium, "medium", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Medium")},
    {DateAndTimeMacroDateFormat::long_, "long", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Long")},
    {DateAndTimeMacroDateFormat::full, "full", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Full")},
}};

constexpr std::array<Row<DateAndTimeMacroMathType>, 6> kMathTypes{{
    {DateAndTimeMacroMathType::seconds, "seconds", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Seconds")},
    {DateAndTimeMacroMathType::minutes, "minutes", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Minutes")},
    {DateAndTimeMacroMathType::hours, "hours", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Hours")},
    {DateAndTimeMacroMathType::days, "days", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Days")},
    {DateAndTimeMacroMathType::months, "months", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Months")},
    {DateAndTimeMacroMathType::years, "years", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Years")},
}};

// The questions asked of either table, answered once for both.
template <typename Case, size_t N> struct Table {
    const std::array<Row<Case>, N> &rows;
    // This must equal the first argument of QT_TRANSLATE_NOOP in the rows. Otherwise translate
    // finds no entry and returns the untranslated title.
    const char *context;

    QList<Case> allCases() const
    {
        QList<Case> cases;
        for (const Row<Case> &row : rows)
            cases.append(row.value);
        return cases;
    }
    const Row<Case> &rowOf(Case value) const
    {
        // Returns the first row holding this value. Both tables have a row for every enumerator of
        // their enumeration, and this lookup relies on that.
        return *std::find_if(rows.begin(), rows.end(), [&](const Row<Case> &row) { return row.value == value; });
    }
    std::optional<Case> fromRawValue(const QString &value) const
    {
        // The whole string must match, case included. For example, "short" gives short_, while
        // "Short", " short" or an empty string give no value.
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const Row<Case> &row) { return value == QLatin1String(row.rawValue); });
        return found == rows.end() ? std::nullopt : std::optional<Case>(found->value);
    }
    QString rawValue(Case value) const { return QString::fromLatin1(rowOf(value).rawValue); }
    QString title(Case value) const { return QCoreApplication::translate(context, rowOf(value).title); }
};

constexpr Table dateFormats{kDateFormats, "DateAndTimeMacroDateFormat"};
constexpr Table mathTypes{kMathTypes, "DateAndTimeMacroMathType"};

} // namespace

namespace DateAndTimeMacroDateFormats {

const QList<DateAndTimeMacroDateFormat> &allCases()
{
    // The list is built once, on the first call, and then returned by reference, so callers may
    // keep the reference. A function-local static is initialised thread-safely.
    static const QList<DateAndTimeMacroDateFormat> cases = dateFormats.allCases();
    return cases;
}
QString rawValue(DateAndTimeMacroDateFormat format)
{
    return dateFormats.rawValue(format);
}
std::optional<DateAndTimeMacroDateFormat> fromRawValue(const QString &value)
{
    return dateFormats.fromRawValue(value);
}
QString title(DateAndTimeMacroDateFormat format)
{
    return dateFormats.title(format);
}

} // namespace DateAndTimeMacroDateFormats

namespace DateAndTimeMacroMathTypes {

const QList<DateAndTimeMacroMathType> &allCases()
{
    static const QList<DateAndTimeMacroMathType> cases = mathTypes.allCases();
    return cases;
}
QString rawValue(DateAndTimeMacroMathType type)
{
    return mathTypes.rawValue(type);
}
std::optional<DateAndTimeMacroMathType> fromRawValue(const QString &value)
{
    return mathTypes.fromRawValue(value);
}
QString title(DateAndTimeMacroMathType type)
{
    return mathTypes.title(type);
}

} // namespace DateAndTimeMacroMathTypes
