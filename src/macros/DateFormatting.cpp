#include "macros/DateFormatting.h"

#include <QMutex>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace DateFormatting {
namespace {

struct TestEnvironment {
    QByteArray localeId;
    QByteArray timeZoneId;
    std::function<QDateTime()> clock;
};

QMutex &environmentMutex()
{
    static QMutex mutex;
    return mutex;
}

TestEnvironment &testEnvironment()
{
    static TestEnvironment environment;
    return environment;
}

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

std::unique_ptr<icu::TimeZone> timeZone()
{
    QByteArray zoneId;
    {
        QMutexLocker lock(&environmentMutex());
        zoneId = testEnvironment().timeZoneId;
    }
    if (zoneId.isEmpty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
}

icu::Locale icuLocale(const QByteArray &localeId)
{
    return icu::Locale::createCanonical(localeId.constData());
}

UDate toUDate(const QDateTime &date)
{
    return static_cast<UDate>(date.toMSecsSinceEpoch());
}

icu::DateFormat::EStyle icuStyle(Style style)
{
    switch (style) {
    case Style::none:
        return icu::DateFormat::kNone;
    case Style::short_:
        return icu::DateFormat::kShort;
    case Style::medium:
        return icu::DateFormat::kMedium;
    case Style::long_:
        return icu::DateFormat::kLong;
    case Style::full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

std::optional<QString> format(icu::DateFormat *formatter, const QDateTime &date)
{
    if (!formatter)
        return std::nullopt;
    formatter->adoptTimeZone(timeZone().release());
    icu::UnicodeString result;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    formatter->format(toUDate(date), result, position, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromIcu(result);
}

// The locale name of a POSIX locale variable ("de_DE.UTF-8@euro" → "de_DE").
QByteArray localeNameFromEnvironment()
{
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QByteArray value = qgetenv(variable);
        if (value.isEmpty())
            continue;
        const qsizetype cut = value.indexOf('.') >= 0 ? value.indexOf('.') : value.indexOf('@');
        if (cut >= 0)
            value.truncate(cut);
        return value;
    }
    return {};
}

} // namespace

QByteArray preferredLocaleId()
{
    {
        QMutexLocker lock(&environmentMutex());
        if (!testEnvironment().localeId.isEmpty())
            return testEnvironment().localeId;
    }
    const QByteArray name = localeNameFromEnvironment();
    if (name.isEmpty() || name == "C" || name == "POSIX")
        return posixLocaleId;
    return name;
}

std::optional<QString> formatPattern(const QString &pattern, const QDateTime &date, const QByteArray &localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(toIcu(pattern), icuLocale(localeId), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return format(&formatter, date);
}

QString formatStyles(Style dateStyle, Style timeStyle, const QDateTime &date, const QByteArray &localeId)
{
    if (dateStyle == Style::none && timeStyle == Style::none)
        return {};
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale(localeId)));
    return format(formatter.get(), date).value_or(QString());
}

std::optional<QDateTime> add(const QDateTime &date, Field field, qint64 amount)
{
    if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(timeZone().release(), icuLocale(preferredLocaleId()), status));
    if (U_FAILURE(status) || !calendar)
        return std::nullopt;
    calendar->setTime(toUDate(date), status);
    UCalendarDateFields icuField = UCAL_SECOND;
    switch (field) {
    case Field::second:
        icuField = UCAL_SECOND;
        break;
    case Field::minute:
        icuField = UCAL_MINUTE;
        break;
    case Field::hour:
        icuField = UCAL_HOUR_OF_DAY;
        break;
    case Field::day:
        icuField = UCAL_DATE;
        break;
    case Field::month:
        icuField = UCAL_MONTH;
        break;
    case Field::year:
        icuField = UCAL_YEAR;
        break;
    }
    calendar->add(icuField, static_cast<int32_t>(amount), status);
    const UDate shifted = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The calendar's own limits are far beyond anything a date format can show
    // sensibly; keep to the range QDateTime and the formatters agree on.
    constexpr double limit = 8.64e15; // ±275,760 years
    if (shifted > limit || shifted < -limit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(shifted), Qt::UTC);
}

QDateTime now()
{
    std::function<QDateTime()> clock;
    {
        QMutexLocker lock(&environmentMutex());
        clock = testEnvironment().clock;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void setEnvironmentForTesting(const QByteArray &localeId, const QByteArray &timeZoneId,
                              std::function<QDateTime()> clock)
{
    QMutexLocker lock(&environmentMutex());
    testEnvironment() = {localeId, timeZoneId, std::move(clock)};
}

void resetEnvironmentForTesting()
{
    QMutexLocker lock(&environmentMutex());
    testEnvironment() = {};
}

} // namespace DateFormatting
