#include "macroeditors/DateAndTimeMacroFormats.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

struct DateFormatRow {
    DateAndTimeMacroDateFormat format;
    const char *rawValue;
    const char *title;
};

constexpr std::array kDateFormats{
    DateFormatRow{DateAndTimeMacroDateFormat::none, "none", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "None")},
    DateFormatRow{DateAndTimeMacroDateFormat::custom, "custom", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Custom")},
    DateFormatRow{DateAndTimeMacroDateFormat::short_, "short", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Short")},
    DateFormatRow{DateAndTimeMacroDateFormat::medium, "medium", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Medium")},
    DateFormatRow{DateAndTimeMacroDateFormat::long_, "long", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Long")},
    DateFormatRow{DateAndTimeMacroDateFormat::full, "full", QT_TRANSLATE_NOOP("DateAndTimeMacroDateFormat", "Full")},
};

struct MathTypeRow {
    DateAndTimeMacroMathType type;
    const char *rawValue;
    const char *title;
};

constexpr std::array kMathTypes{
    MathTypeRow{DateAndTimeMacroMathType::seconds, "seconds", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Seconds")},
    MathTypeRow{DateAndTimeMacroMathType::minutes, "minutes", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Minutes")},
    MathTypeRow{DateAndTimeMacroMathType::hours, "hours", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Hours")},
    MathTypeRow{DateAndTimeMacroMathType::days, "days", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Days")},
    MathTypeRow{DateAndTimeMacroMathType::months, "months", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Months")},
    MathTypeRow{DateAndTimeMacroMathType::years, "years", QT_TRANSLATE_NOOP("DateAndTimeMacroMathType", "Years")},
};

// The row of a value in one of the tables above.
template <typename Rows, typename Value>
const auto &rowOf(const Rows &rows, Value value, Value (*key)(const typename Rows::value_type &))
{
    return *std::find_if(rows.begin(), rows.end(), [&](const auto &row) { return key(row) == value; });
}

DateAndTimeMacroDateFormat formatOf(const DateFormatRow &row)
{
    return row.format;
}

DateAndTimeMacroMathType typeOf(const MathTypeRow &row)
{
    return row.type;
}

template <typename Rows>
auto rowNamed(const Rows &rows, const QString &value) -> const typename Rows::value_type *
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto &row) { return value == QLatin1String(row.rawValue); });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

namespace DateAndTimeMacroDateFormats {

const QList<DateAndTimeMacroDateFormat> &allCases()
{
    static const QList<DateAndTimeMacroDateFormat> cases = [] {
        QList<DateAndTimeMacroDateFormat> list;
        for (const DateFormatRow &row : kDateFormats)
            list.append(row.format);
        return list;
    }();
    return cases;
}

QString rawValue(DateAndTimeMacroDateFormat format)
{
    return QString::fromLatin1(rowOf(kDateFormats, format, &formatOf).rawValue);
}

std::optional<DateAndTimeMacroDateFormat> fromRawValue(const QString &value)
{
    const DateFormatRow *row = rowNamed(kDateFormats, value);
    return row ? std::optional(row->format) : std::nullopt;
}

QString title(DateAndTimeMacroDateFormat format)
{
    return QCoreApplication::translate("DateAndTimeMacroDateFormat", rowOf(kDateFormats, format, &formatOf).title);
}

} // namespace DateAndTimeMacroDateFormats

namespace DateAndTimeMacroMathTypes {

const QList<DateAndTimeMacroMathType> &allCases()
{
    static const QList<DateAndTimeMacroMathType> cases = [] {
        QList<DateAndTimeMacroMathType> list;
        for (const MathTypeRow &row : kMathTypes)
            list.append(row.type);
        return list;
    }();
    return cases;
}

QString rawValue(DateAndTimeMacroMathType type)
{
    return QString::fromLatin1(rowOf(kMathTypes, type, &typeOf).rawValue);
}

std::optional<DateAndTimeMacroMathType> fromRawValue(const QString &value)
{
    const MathTypeRow *row = rowNamed(kMathTypes, value);
    return row ? std::optional(row->type) : std::nullopt;
}

QString title(DateAndTimeMacroMathType type)
{
    return QCoreApplication::translate("DateAndTimeMacroMathType", rowOf(kMathTypes, type, &typeOf).title);
}

} // namespace DateAndTimeMacroMathTypes
