/*
 * Writes sets, locales and dates as single strings and reads them back: sets and locales as
 * compact JSON, and dates as UTC ISO 8601 text. The set and locale readers give none on bad text,
 * while the date reader falls back to the current time.
 */
#include "store/DefaultsStringForms.h"

#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace DefaultsStringForms {
namespace {

const QString kLocaleIdentifierKey = QStringLiteral("identifier");

} // namespace

QString stringFromSet(const QSet<QString> &set)
{
    QStringList elements(set.cbegin(), set.cend());
    elements.sort(); // a set has no order; sorting keeps the stored text stable
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(elements)).toJson(QJsonDocument::Compact));
}

std::optional<QSet<QString>> setFromString(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    QString problem;
    if (error.error != QJsonParseError::NoError)
        problem = error.errorString();
    else if (!document.isArray())
        problem = QStringLiteral("The text is not a JSON array.");
    QSet<QString> set;
    if (problem.isEmpty()) {
        for (const QJsonValue &element : document.array()) {
            // One non-string element rejects the whole set, not just that element; for example,
            // ["a", 1] gives none.
            if (!element.isString()) {
                problem = QStringLiteral("An element of the array is not a string.");
                break;
            }
            set.insert(element.toString());
        }
    }
    if (!problem.isEmpty()) {
        Log::line(QStringLiteral("ERROR #4vuirbeerer: ") + problem);
        return std::nullopt;
    }
    return set;
}

QString stringFromLocale(const QLocale &locale)
{
    // Stored as an object keyed by kLocaleIdentifierKey that holds the locale's name, the shape
    // localeFromString expects.
    const QJsonObject object{{kLocaleIdentifierKey, locale.name()}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QLocale> localeFromString(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // A parse error and a missing or non-string identifier both end here with none and no log
    // line, unlike setFromString.
    if (!document.isObject() || !document.object().value(kLocaleIdentifierKey).isString())
        return std::nullopt;
    return QLocale(document.object().value(kLocaleIdentifierKey).toString());
}

QString stringFromDate(const QDateTime &date)
{
    // Converting to UTC first gives the same instant one text form, whatever the local time zone.
    return date.toUTC().toString(Qt::ISODate);
}

QDateTime dateFromString(const QString &text)
{
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    // Unparsable or empty text reads as the current time, so this never returns an invalid
    // QDateTime.
    return date.isValid() ? date : QDateTime::currentDateTime();
}

} // namespace DefaultsStringForms
