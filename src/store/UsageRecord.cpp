/*
 * Keeps the usage figures of the single User row as attributes of a ManagedObject and turns the
 * saved minutes into a sentence. Each setter goes through setValueNotifying. savedTypingSentence
 * turns minutes into seconds, and formattedDuration picks units by size, rounds to the smallest
 * unit and lists the units that are not zero.
 */
#include "store/UsageRecord.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("UsageRecord", text);
}

// unit indexes both tables in the order day, hour, minute, second. A count of 1 takes the
// singular; any other count, 0 included, takes the plural with the number.
QString unitText(qint64 count, int unit)
{
    static constexpr const char *kSingular[] = {"1 day", "1 hour", "1 minute", "1 second"};
    static constexpr const char *kPlural[] = {"%1 days", "%1 hours", "%1 minutes", "%1 seconds"};
    return count == 1 ? tr(kSingular[unit]) : tr(kPlural[unit]).arg(count);
}

} // namespace

UsageRecord::UsageRecord()
    : ManagedObject(EntityKind::User)
{
}

qint64 UsageRecord::savedChars() const
{
    return primitiveValue(savedCharsAttribute).toLongLong();
}

void UsageRecord::setSavedChars(qint64 characters)
{
    setValueNotifying(savedCharsAttribute, characters);
}

void UsageRecord::addSavedCharacters(qint64 characters)
{
    const qint64 current = savedChars();
    qint64 sum = 0;
    // On overflow the sum saturates: at the largest qint64 for a positive addition and at the
    // smallest for a negative one.
    if (__builtin_add_overflow(current, characters, &sum))
        sum = characters > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    setSavedChars(sum);
}

double UsageRecord::savedMinutes() const
{
    return primitiveValue(savedMinutesAttribute).toDouble();
}

void UsageRecord::setSavedMinutes(double minutes)
{
    setValueNotifying(savedMinutesAttribute, minutes);
}

qint16 UsageRecord::wordsPerMinute() const
{
    // The value is stored as a 64-bit integer and cut to 16 bits when read.
    return qint16(primitiveValue(wordsPerMinuteAttribute).toLongLong());
}

void UsageRecord::setWordsPerMinute(qint16 words)
{
    setValueNotifying(wordsPerMinuteAttribute, qint64(words));
}

QString UsageRecord::formattedDuration(double seconds)
{
    enum Unit { day, hour, minute, second };
    static constexpr qint64 kUnitSeconds[] = {86400, 3600, 60, 1};
    std::vector<Unit> units;
    // Under a minute shows only seconds, and under an hour shows hours, minutes and seconds. Up to
    // the largest double it shows days, hours and minutes. Negative values, infinity and anything
    // larger use all four units.
    if (seconds >= 0 && seconds < 60)
        units = {second};
    else if (seconds >= 60 && seconds < 3600)
        units = {hour, minute, second};
    else if (seconds >= 3600 && seconds < std::numeric_limits<double>::max())
        units = {day, hour, minute};
    else
        units = {day, hour, minute, second};
    const double smallest = double(kUnitSeconds[units.back()]);
    // The clamp keeps the rounded count within qint64 range, and negative input becomes zero.
    const double clamped = std::clamp(seconds, 0.0, 9.0e15);
    // The value is rounded to the smallest unit. For 3700 seconds with minutes last, 61.67 minutes
    // rounds to 62, which gives 3720 seconds. That splits into 0 days, 1 hour and 2 minutes and
    // prints as "1 hour, 2 minutes".
    qint64 remaining = qint64(std::llround(clamped / smallest)) * qint64(smallest);
    QStringList parts;
    for (Unit unit : units) {
        const qint64 count = remaining / kUnitSeconds[unit];
        remaining -= count * kUnitSeconds[unit];
        if (count > 0)
            parts << unitText(count, unit);
    }
    // When every count is zero, as for 0 or negative seconds, the result is the smallest unit at
    // zero, such as "0 seconds".
    if (parts.isEmpty())
        parts << unitText(0, units.back());
    return parts.join(QStringLiteral(", "));
}

QString UsageRecord::savedTypingSentence(bool useYou) const
{
    const double minutes = savedMinutes();
    if (minutes == 0)
        return tr("You haven't used any of your snippets yet.");
    // Saved minutes are turned into seconds; a tiny non-zero amount still rounds to "0 seconds".
    const QString duration = formattedDuration(minutes * 60);
    return useYou ? tr("You have saved %1 of typing with Zorvan Scrivel.").arg(duration)
                  : tr("I have saved %1 of typing with Zorvan Scrivel.").arg(duration);
}

QString UsageRecord::description() const
{
    return QStringLiteral("<HSUser: savedMinutes = %1 savedChars = %2>").arg(savedMinutes()).arg(savedChars());
}
