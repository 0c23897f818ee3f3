/*
 * Wraps ICU date formatting and calendar arithmetic behind Qt types. Each public call first reads
 * the test overrides (locale, time zone, clock) under one mutex. It then builds a cache key from
 * zone, locale and a configuration string, and takes a formatter or calendar from the calling
 * thread's ThreadCache, creating one on first use with its time zone fixed at creation. format
 * turns a missing formatter or an ICU error into none. add bounds its input to 32 bits and its
 * result to a fixed millisecond range before returning UTC.
 */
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
#include <string>
#include <unordered_map>

namespace DateFormatting {
namespace {

// Overrides set by tests; an empty id or an empty clock means the user's own setting is used.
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

// Every read or write holds environmentMutex, and readers copy the value out before the lock is
// released.
TestEnvironment &testEnvironment()
{
    static TestEnvironment environment;
    return environment;
}

icu::UnicodeString toIcu(const QString &text)
{
    // QString and ICU both hold UTF-16, so the buffer is passed as it is; the length is narrowed
    // to ICU's int32_t.
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The test's time zone id, or empty for the user's.
QByteArray timeZoneOverride()
{
    QMutexLocker lock(&environmentMutex());
    return testEnvironment().timeZoneId;
}

// An empty id gives ICU's default zone; otherwise the id goes to ICU as UTF-8. The caller owns the
// returned zone.
icu::TimeZone *createTimeZone(const QByteArray &zoneId)
{
    if (zoneId.isEmpty())
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData()));
}

icu::Locale icuLocale(const QByteArray &localeId)
{
    return icu::Locale::createCanonical(localeId.constData());
}

// UDate and QDateTime both count milliseconds since the epoch, so the value converts directly.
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
    // Reached only for a Style value outside the listed enumerators.
    return icu::DateFormat::kNone;
}

// Formatters and calendars are costly to make and unsafe to share between
// threads: each thread keeps its own, one per configuration, so a
// configuration is fixed at creation and never changed by another call.
class ThreadCache
{
public:
    static ThreadCache &current()
    {
        // thread_local: each thread gets its own cache, created on its first call and destroyed
        // when the thread ends.
        thread_local ThreadCache cache;
        return cache;
    }

    template <typename Make> icu::DateFormat *formatter(const std::string &key, Make make)
    {
        return find(m_formatters, key, make);
    }

    template <typename Make> icu::Calendar *calendar(const std::string &key, Make make)
    {
        return find(m_calendars, key, make);
    }

private:
    template <typename T, typename Make>
    static T *find(std::unordered_map<std::string, std::unique_ptr<T>> &entries, const std::string &key, Make make)
    {
        const auto found = entries.find(key);
        if (found != entries.end())
            return found->second.get();
        // Patterns come from user text: keep the cache bounded.
        if (entries.size() >= 256)
            entries.clear();
        // A make that fails returns null, and that null is cached as well, so a refused pattern is
        // not rebuilt on every call until the cache is cleared.
        return entries.emplace(key, std::unique_ptr<T>(make())).first->second.get();
    }

    std::unordered_map<std::string, std::unique_ptr<icu::DateFormat>> m_formatters;
    std::unordered_map<std::string, std::unique_ptr<icu::Calendar>> m_calendars;
};

std::string cacheKey(const QByteArray &zoneId, const QByteArray &localeId, const QString &configuration)
{
    // Fields are joined with the 0x1F control character. The configuration carries a "p" prefix
    // for patterns and "s" for styles, so a pattern such as "s1,0" keys as "ps1,0" and cannot
    // collide with a style entry.
    return zoneId.toStdString() + '\x1f' + localeId.toStdString() + '\x1f' + configuration.toStdString();
}

std::optional<QString> format(icu::DateFormat *formatter, const QDateTime &date)
{
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString result;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    formatter->format(toUDate(date), result, position, status);
    // format and the later getTime calls report through status rather than throwing, so it must be
    // checked before the result is used.
    if (U_FAILURE(status))
        return std::nullopt;
    return fromIcu(result);
}

// The locale name of a POSIX locale variable ("de_DE.UTF-8@euro" → "de_DE").
QByteArray localeNameFromEnvironment()
{
    // The first non-empty variable wins: LC_ALL over LC_TIME over LANG.
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QByteArray value = qgetenv(variable);
        if (value.isEmpty())
            continue;
        // Cuts at the first '.', else at the first '@', e.g. "de_DE.UTF-8@euro" → "de_DE" and
        // "sr_RS@latin" → "sr_RS".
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
        // A locale set by a test takes precedence over the environment.
        if (!testEnvironment().localeId.isEmpty())
            return testEnvironment().localeId;
    }
    const QByteArray name = localeNameFromEnvironment();
    // No locale set, or the C locale under either name, maps to the POSIX locale id.
    if (name.isEmpty() || name == "C" || name == "POSIX")
        return posixLocaleId;
    return name;
}

std::optional<QString> formatPattern(const QString &pattern, const QDateTime &date, const QByteArray &localeId)
{
    const QByteArray zoneId = timeZoneOverride();
    icu::DateFormat *formatter = ThreadCache::current().formatter(
        cacheKey(zoneId, localeId, QLatin1Char('p') + pattern), [&]() -> icu::DateFormat * {
            UErrorCode status = U_ZERO_ERROR;
            // A pattern ICU rejects yields null, which format turns into none.
            auto made = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(localeId), status);
            if (U_FAILURE(status))
                return nullptr;
            // adoptTimeZone hands ownership of the new zone to the formatter.
            made->adoptTimeZone(createTimeZone(zoneId));
            return made.release();
        });
    return format(formatter, date);
}

QString formatStyles(Style dateStyle, Style timeStyle, const QDateTime &date, const QByteArray &localeId)
{
    // Returns before any ICU work, so no formatter is created for this pair.
    if (dateStyle == Style::none && timeStyle == Style::none)
        return {};
    const QByteArray zoneId = timeZoneOverride();
    // The enum values are the key, e.g. a short date with no time gives "s1,0".
    const QString configuration
        = QStringLiteral("s%1,%2").arg(static_cast<int>(dateStyle)).arg(static_cast<int>(timeStyle));
    icu::DateFormat *formatter
        = ThreadCache::current().formatter(cacheKey(zoneId, localeId, configuration), [&]() -> icu::DateFormat * {
              icu::DateFormat *made = icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle),
                                                                              icuLocale(localeId));
              // createDateTimeInstance may return null; format then yields none, and value_or
              // turns that into empty text.
              if (made)
                  made->adoptTimeZone(createTimeZone(zoneId));
              return made;
          });
    return format(formatter, date).value_or(QString());
}

std::optional<QDateTime> add(const QDateTime &date, Field field, qint64 amount)
{
    // ICU's add takes an int32_t, so larger amounts are rejected rather than truncated.
    if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    const QByteArray zoneId = timeZoneOverride();
    // The calendar uses the user's locale rather than a caller's, since calendar rules such as the
    // first weekday come from it.
    const QByteArray localeId = preferredLocaleId();
    icu::Calendar *calendar = ThreadCache::current().calendar(
        cacheKey(zoneId, localeId, QStringLiteral("calendar")), [&]() -> icu::Calendar * {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Calendar> made(
                icu::Calendar::createInstance(createTimeZone(zoneId), icuLocale(localeId), status));
            return U_FAILURE(status) ? nullptr : made.release();
        });
    if (!calendar)
        return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    // setTime, add and getTime share one status, so a failure at any step is caught by the single
    // check below.
    calendar->setTime(toUDate(date), status);
    // Starts at seconds so the variable is initialised even if no case matches.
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
    // add carries into larger fields, e.g. 25 hours moves the date on one day and one hour.
    calendar->add(icuField, static_cast<int32_t>(amount), status);
    const UDate shifted = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Keep to the range that QDateTime and the formatters agree on.
    constexpr double limit = 8.64e15; // ±275,760 years
    if (shifted > limit || shifted < -limit)
        return std::nullopt;
    // The result is always in UTC, whatever the calendar's zone.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(shifted), Qt::UTC);
}

QDateTime now()
{
    std::function<QDateTime()> clock;
    {
        QMutexLocker lock(&environmentMutex());
        // The clock is copied under the lock and called after it is released, so a clock that
        // calls back into these functions does not try to take the non-recursive mutex twice.
        clock = testEnvironment().clock;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void setEnvironmentForTesting(const QByteArray &localeId, const QByteArray &timeZoneId,
                              std::function<QDateTime()> clock)
{
    QMutexLocker lock(&environmentMutex());
    // The zone and locale are part of every cache key, so formatters made under an earlier setting
    // are not reused after a change.
    testEnvironment() = {localeId, timeZoneId, std::move(clock)};
}

void resetEnvironmentForTesting()
{
    QMutexLocker lock(&environmentMutex());
    testEnvironment() = {};
}

} // namespace DateFormatting
