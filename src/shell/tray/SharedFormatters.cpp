/*
 * Wraps ICU's measure and relative-date formatters, plus a plain byte-size formatter, behind Qt
 * strings, and hands out one shared instance of each. Each ICU formatter is built once in its
 * constructor for the current QLocale. When ICU fails, the formatter is left null and every call
 * falls back to simple Qt-formatted text. The accessors create their instance on first call and
 * keep it for the life of the process.
 */
#include "shell/tray/SharedFormatters.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLocale>

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/reldatefmt.h>

#include <cmath>

namespace {

constexpr double bytesPerKilobyte = 1000;
constexpr double bytesPerMegabyte = 1000 * 1000;

icu::Locale userLocale()
{
    // By its language tag: ICU takes the name "C" for an unknown language,
    // whose plurals read "1 seconds"; Qt tags the C locale English.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(QLocale().bcp47Name().toStdString(), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getUS();
}

QString fromIcu(const icu::UnicodeString &text)
{
    // ICU's UnicodeString and QString both hold UTF-16, so the buffer is taken over code unit for
    // code unit.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

struct MeasurementFormatter::Icu {
    std::unique_ptr<icu::MeasureFormat> format;
};

MeasurementFormatter::MeasurementFormatter()
    : m_icu(std::make_unique<Icu>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_icu->format = std::make_unique<icu::MeasureFormat>(userLocale(), UMEASFMT_WIDTH_WIDE, status);
    if (U_FAILURE(status)) {
        Log::warning("fmtmea1", QStringLiteral("No duration format: ") + QString::fromLatin1(u_errorName(status)));
        m_icu->format.reset();
    }
}

MeasurementFormatter::~MeasurementFormatter() = default;

QString MeasurementFormatter::stringFromSeconds(double seconds) const
{
    // The plain form is built first so that every failure below can return it.
    const QString plain = QCoreApplication::translate("SharedFormatters", "%1 s").arg(QLocale().toString(seconds));
    if (!m_icu->format)
        return plain;
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureUnit *second = icu::MeasureUnit::createSecond(status);
    if (U_FAILURE(status) || !second)
        return plain;
    // The measure takes the unit.
    const icu::Measure measure(icu::Formattable(seconds), second, status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    m_icu->format->formatMeasures(&measure, 1, text, position, status);
    return U_SUCCESS(status) ? fromIcu(text) : plain;
}

QString ByteCountFormatter::stringFromByteCount(qint64 bytes) const
{
    const QLocale locale;
    // Worked values: zero and negatives give Zero KB; 400 bytes rounds to 0 and is raised to 1 KB;
    // 999,600 rounds to 1,000 KB; 1,540,000 gives 1.5 MB; 2,000,000 gives 2 MB with no decimal.
    if (bytes <= 0)
        return QCoreApplication::translate("SharedFormatters", "Zero KB");
    if (bytes < bytesPerMegabyte) {
        // A file of a few bytes still takes a kilobyte, never "0 KB".
        const auto kilobytes = std::max<qint64>(1, std::llround(double(bytes) / bytesPerKilobyte));
        return QCoreApplication::translate("SharedFormatters", "%1 KB").arg(locale.toString(kilobytes));
    }
    const double megabytes = std::round(double(bytes) / bytesPerMegabyte * 10) / 10;
    const bool whole = megabytes == std::floor(megabytes);
    return QCoreApplication::translate("SharedFormatters", "%1 MB").arg(locale.toString(megabytes, 'f', whole ? 0 : 1));
}

struct RelativeDateTimeFormatter::Icu {
    std::unique_ptr<icu::RelativeDateTimeFormatter> format;
};

RelativeDateTimeFormatter::RelativeDateTimeFormatter()
    : m_icu(std::make_unique<Icu>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_icu->format = std::make_unique<icu::RelativeDateTimeFormatter>(userLocale(), nullptr, UDAT_STYLE_LONG,
                                                                     UDISPCTX_CAPITALIZATION_FOR_STANDALONE, status);
    if (U_FAILURE(status)) {
        Log::warning("fmtrel1", QStringLiteral("No relative date format: ") + QString::fromLatin1(u_errorName(status)));
        m_icu->format.reset();
    }
}

RelativeDateTimeFormatter::~RelativeDateTimeFormatter() = default;

QString RelativeDateTimeFormatter::localizedString(const QDateTime &date, const QDateTime &relativeTo) const
{
    if (!m_icu->format || !date.isValid() || !relativeTo.isValid())
        return QLocale().toString(date, QLocale::LongFormat);
    // The largest unit that fits; days count calendar days, so that the day
    // before is "yesterday" whatever the hour.
    const qint64 seconds = relativeTo.secsTo(date);
    const qint64 magnitude = std::llabs(seconds);
    const qint64 days = relativeTo.date().daysTo(date.date());
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    if (magnitude < 60) {
        offset = double(seconds);
    } else if (magnitude < 60 * 60) {
        offset = double(seconds / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (magnitude < 24 * 60 * 60 && days == 0) {
        offset = double(seconds / (60 * 60));
        unit = UDAT_REL_UNIT_HOUR;
    } else if (std::llabs(days) < 7) {
        offset = double(days);
        unit = UDAT_REL_UNIT_DAY;
    } else if (std::llabs(days) < 30) {
        offset = double(days / 7);
        unit = UDAT_REL_UNIT_WEEK;
    } else if (std::llabs(days) < 365) {
        offset = double(days / 30);
        unit = UDAT_REL_UNIT_MONTH;
    } else {
        offset = double(days / 365);
        unit = UDAT_REL_UNIT_YEAR;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    m_icu->format->format(offset, unit, text, status);
    return U_SUCCESS(status) ? fromIcu(text) : QLocale().toString(date, QLocale::LongFormat);
}

const MeasurementFormatter &measurementFormatter()
{
    // A function-local static is created on the first call and lives until the process exits.
    static const MeasurementFormatter shared;
    return shared;
}

const ByteCountFormatter &byteCountFormatter()
{
    static const ByteCountFormatter shared;
    return shared;
}

const RelativeDateTimeFormatter &relativeDateTimeFormatter()
{
    static const RelativeDateTimeFormatter shared;
    return shared;
}
