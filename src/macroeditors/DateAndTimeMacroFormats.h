#pragma once

#include <QList>
#include <QString>

#include <optional>

// The length of a date macro's date part or time part, stored under
// "dateLength" and "timeLength".
enum class DateAndTimeMacroDateFormat { none, custom, short_, medium, long_, full };

// The unit of a date macro's offset, stored under "mathType".
enum class DateAndTimeMacroMathType { seconds, minutes, hours, days, months, years };

namespace DateAndTimeMacroDateFormats {
// In picker order.
const QList<DateAndTimeMacroDateFormat> &allCases();
QString rawValue(DateAndTimeMacroDateFormat format);
std::optional<DateAndTimeMacroDateFormat> fromRawValue(const QString &value);
QString title(DateAndTimeMacroDateFormat format);
} // namespace DateAndTimeMacroDateFormats

namespace DateAndTimeMacroMathTypes {
const QList<DateAndTimeMacroMathType> &allCases();
QString rawValue(DateAndTimeMacroMathType type);
std::optional<DateAndTimeMacroMathType> fromRawValue(const QString &value);
QString title(DateAndTimeMacroMathType type);
} // namespace DateAndTimeMacroMathTypes
