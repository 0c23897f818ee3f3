#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Date formatting and calendar arithmetic through ICU. Each thread keeps its
// own formatters and calendars, one per configuration (pattern or styles,
// locale, time zone), so calls on different threads never share one and no
// call reconfigures what another uses.
namespace DateFormatting {

enum class Style { none, short_, medium, long_, full };
enum class Field { second, minute, hour, day, month, year };

// ICU id of the user's locale for dates (LC_ALL, else LC_TIME, else LANG;
// "en_US_POSIX" for the C locale).
QByteArray preferredLocaleId();
// The locale whose patterns never change with the user's settings.
inline const QByteArray posixLocaleId = QByteArrayLiteral("en_US_POSIX");

// `date` formatted with a Unicode date-format pattern, in the user's time
// zone; none when the formatter refuses the pattern.
std::optional<QString> formatPattern(const QString &pattern, const QDateTime &date, const QByteArray &localeId);
// `date` in a date style and a time style joined as the locale joins them;
// both none give the empty text.
QString formatStyles(Style dateStyle, Style timeStyle, const QDateTime &date, const QByteArray &localeId);
// `date` plus `amount` of `field` in the user's calendar, without wrapping
// (31 January plus a month is the end of February). None when the amount or
// the result is beyond what the calendar can represent.
std::optional<QDateTime> add(const QDateTime &date, Field field, qint64 amount);

// The current date and time (fixed by tests).
QDateTime now();

// Tests fix the locale, the time zone (an Olson id) and the clock; empty or
// null values fall back to the user's.
void setEnvironmentForTesting(const QByteArray &localeId, const QByteArray &timeZoneId,
                              std::function<QDateTime()> clock = {});
void resetEnvironmentForTesting();

} // namespace DateFormatting
