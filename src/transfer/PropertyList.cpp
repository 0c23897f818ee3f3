/*
 * Reads and writes property lists in XML and binary form, keeping caps on file size, value count,
 * text bytes and nesting depth. parse checks the size, picks the binary reader when the data
 * begins with "bplist" and the XML reader otherwise, and turns a ReadFailure into a translated
 * sentence. load opens a file and checks its size before parsing it. Dates convert between UTC
 * QDateTime values and seconds counted from 2001-01-01.
 */
#include "transfer/PropertyList.h"

#include "transfer/PropertyListFormats.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>

#include <cmath>

namespace {

// Seconds between 1970-01-01 and the property lists' epoch 2001-01-01.
constexpr qint64 referenceDateOffset = 978307200;
// Dates further than this from the epoch (about 300,000 years) are damage.
constexpr double maxDateSeconds = 1e13;

// Gives these free functions translations under the "PropertyList" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("PropertyList", text);
}

QString tooLargeFile()
{
    // Integer division in MB, rounded down.
    return tr("The file is larger than %1 MB, more than a snippet file holds.")
        .arg(PropertyList::maxFileBytes / (1024 * 1024));
}

qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // On overflow the result sticks at the qint64 maximum, so a sum can fail the caps but never
    // wrap around to a small or negative value.
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

} // namespace

namespace PropertyList {

bool TreeSize::add(const TreeSize &other)
{
    values = saturatedSum(values, other.values);
    textBytes = saturatedSum(textBytes, other.textBytes);
    // Fails once either total passes its cap; the totals are kept even then.
    return values <= maxValues && textBytes <= maxTextBytes;
}

QDateTime dateFromReferenceSeconds(double seconds, bool *ok)
{
    *ok = std::isfinite(seconds) && std::abs(seconds) <= maxDateSeconds;
    if (!*ok)
        return {};
    // 0 seconds gives (0 + 978307200) × 1000 = 978307200000 ms, which is 2001-01-01T00:00:00 UTC;
    // llround rounds to the nearest millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(referenceDateOffset)) * 1000)),
                                          QTimeZone::utc());
}

double referenceSecondsOf(const QDateTime &date)
{
    // The inverse: 2001-01-01T00:00:00 UTC gives 978307200 − 978307200 = 0.
    return double(date.toMSecsSinceEpoch()) / 1000 - double(referenceDateOffset);
}

bool withinCaps(const QByteArray &xml)
{
    return xml.size() <= maxFileBytes && xmlValueElements(xml) <= maxValues;
}

std::optional<QVariant> parse(const QByteArray &data, QString *error)
{
    QString ignored;
    // The alias lets the code below set the reason without checking for a null error pointer.
    QString &reason = error ? *error : ignored;
    if (data.size() > maxFileBytes) {
        reason = tooLargeFile();
        return std::nullopt;
    }
    // Stays damaged unless the reader reports depth or size.
    ReadFailure failure = ReadFailure::damaged;
    std::optional<QVariant> value = data.startsWith("bplist") ? readBinary(data, failure) : readXml(data, failure);
    if (value)
        return value;
    switch (failure) {
    case ReadFailure::tooDeep:
        reason = tr("The property list is nested more than %1 levels deep.").arg(maxDepth);
        break;
    case ReadFailure::tooLarge:
        reason = tr("The property list holds too many values.");
        break;
    case ReadFailure::damaged:
        reason = tr("The file is not a property list or is damaged.");
        break;
    }
    return std::nullopt;
}

std::optional<QVariant> load(const QString &path, QString *error)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxFileBytes) {
        reason = tooLargeFile();
        return std::nullopt;
    }
    // One byte past the cap is read, so that a file which grew after the size check still fails
    // parse's own size check.
    return parse(file.read(maxFileBytes + 1), error);
}

QByteArray toXml(const QVariant &value)
{
    return writeXml(value);
}

QByteArray toBinary(const QVariant &value)
{
    return writeBinary(value);
}

} // namespace PropertyList
