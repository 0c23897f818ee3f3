#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <optional>

// The two property-list forms behind PropertyList: each reader keeps to the
// caps of PropertyList.h and says why it gave up.
namespace PropertyList {

enum class ReadFailure { damaged, tooDeep, tooLarge };

// What a value costs once its shared parts are counted at every use.
struct TreeSize {
    qint64 values = 0;
    qint64 textBytes = 0;

    // Adds `other`, saturating; answers whether the sum is still within the caps.
    bool add(const TreeSize &other);
};

// Dates are stored as seconds since 2001-01-01 in the binary form.
QDateTime dateFromReferenceSeconds(double seconds, bool *ok);
double referenceSecondsOf(const QDateTime &date);

std::optional<QVariant> readBinary(const QByteArray &data, ReadFailure &failure);
QByteArray writeBinary(const QVariant &value);

std::optional<QVariant> readXml(const QByteArray &data, ReadFailure &failure);
// The value elements of an XML list: every start tag but its keys' and the root's.
qint64 xmlValueElements(const QByteArray &data);
QByteArray writeXml(const QVariant &value);

} // namespace PropertyList
