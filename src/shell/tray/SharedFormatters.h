#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

// Formatters that other panes share (the Auto-Paste settings, the snippet
// list). Each is made on first use in the user's locale and kept for the
// life of the process; main thread only.

// A duration in seconds with the unit in full words: "0.5 seconds", "1 second".
class MeasurementFormatter
{
public:
    MeasurementFormatter();
    ~MeasurementFormatter();
    QString stringFromSeconds(double seconds) const;

private:
    struct Icu;
    std::unique_ptr<Icu> m_icu;
};

// A byte size in kilobytes or megabytes only, never bytes or gigabytes
// (1 KB = 1000 bytes): "12 KB", "1.5 MB".
class ByteCountFormatter
{
public:
    QString stringFromByteCount(qint64 bytes) const;
};

// A date relative to another in full words, naming the day where the
// language has a word for it: "yesterday", "in 3 days", "2 weeks ago".
class RelativeDateTimeFormatter
{
public:
    RelativeDateTimeFormatter();
    ~RelativeDateTimeFormatter();
    QString localizedString(const QDateTime &date, const QDateTime &relativeTo) const;

private:
    struct Icu;
    std::unique_ptr<Icu> m_icu;
};

const MeasurementFormatter &measurementFormatter();
const ByteCountFormatter &byteCountFormatter();
const RelativeDateTimeFormatter &relativeDateTimeFormatter();
