#pragma once

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>

#include <optional>

// The single-string forms in which a set, a locale or a date is kept in a
// settings suite.
namespace DefaultsStringForms {

// A set as a JSON array of its elements; "[]" when it can't be encoded.
QString stringFromSet(const QSet<QString> &set);
// None, with a log line, when the text is not a JSON array of strings.
std::optional<QSet<QString>> setFromString(const QString &text);

// A locale as the JSON text of its identifier; "[]" when it can't be encoded.
QString stringFromLocale(const QLocale &locale);
// None, without a log line, when the text is not such JSON.
std::optional<QLocale> localeFromString(const QString &text);

// ISO 8601 text.
QString stringFromDate(const QDateTime &date);
// Text that is not ISO 8601 gives the current date and time.
QDateTime dateFromString(const QString &text);

} // namespace DefaultsStringForms
