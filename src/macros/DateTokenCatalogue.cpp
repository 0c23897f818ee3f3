/*
 * Builds the two token catalogues, dates and times, from fixed row tables on first request, each
 * held as a function-local static. build formats each row's pattern against exampleDate to get its
 * sample. It then derives the group list, the sample-to-key map and the key set from the same
 * rows. lookup resolves a key against both catalogues, retrying with runs of 'y' mapped to the
 * catalogue's 'Y' keys.
 */
#include "macros/DateTokenCatalogue.h"

#include "macros/DateFormatting.h"

#include <QCoreApplication>

#include <algorithm>

namespace DateTokenCatalogue {
namespace {

// key is the text after '%' in a custom format and pattern is what ICU formats; they differ only
// for the year rows ("YY" → "yy"). sortIndex is a digit string that orders the groups.
struct Row {
    const char *key;
    const char *pattern;
    const char *sortIndex;
    const char *label;
};

// Row order matters: it sets orderedKeys, the first key of each group, and which key wins a shared
// sample.
constexpr Row kDateRows[] = {
    {"dd", "dd", "0", QT_TRANSLATE_NOOP("DateTokens", "Day")},
    {"d", "d", "0", QT_TRANSLATE_NOOP("DateTokens", "Day")},
    {"MMMM", "MMMM", "1", QT_TRANSLATE_NOOP("DateTokens", "Month")},
    {"MMM", "MMM", "1", QT_TRANSLATE_NOOP("DateTokens", "Month")},
    {"MM", "MM", "1", QT_TRANSLATE_NOOP("DateTokens", "Month")},
    {"M", "M", "1", QT_TRANSLATE_NOOP("DateTokens", "Month")},
    {"YY", "yy", "2", QT_TRANSLATE_NOOP("DateTokens", "Year")},
    {"Y", "y", "2", QT_TRANSLATE_NOOP("DateTokens", "Year")},
    {"Q", "Q", "3", QT_TRANSLATE_NOOP("DateTokens", "Quarter")},
    {"QQ", "QQ", "3", QT_TRANSLATE_NOOP("DateTokens", "Quarter")},
    {"QQQ", "QQQ", "3", QT_TRANSLATE_NOOP("DateTokens", "Quarter")},
    {"EEEEE", "EEEEE", "4", QT_TRANSLATE_NOOP("DateTokens", "Weekday")},
    {"EEE", "EEE", "4", QT_TRANSLATE_NOOP("DateTokens", "Weekday")},
    {"EEEE", "EEEE", "4", QT_TRANSLATE_NOOP("DateTokens", "Weekday")},
    {"DDD", "DDD", "5", QT_TRANSLATE_NOOP("DateTokens", "Day of Year")},
    {"DD", "DD", "5", QT_TRANSLATE_NOOP("DateTokens", "Day of Year")},
    {"D", "D", "5", QT_TRANSLATE_NOOP("DateTokens", "Day of Year")},
    {"W", "W", "6", QT_TRANSLATE_NOOP("DateTokens", "Week of Month")},
    {"WW", "WW", "6", QT_TRANSLATE_NOOP("DateTokens", "Week of Month")},
    {"w", "w", "7", QT_TRANSLATE_NOOP("DateTokens", "Week of Year")},
    {"ww", "ww", "7", QT_TRANSLATE_NOOP("DateTokens", "Week of Year")},
};

constexpr Row kTimeRows[] = {
    {"a", "a", "3", QT_TRANSLATE_NOOP("DateTokens", "AM/PM")},
    {"hh", "hh", "2", QT_TRANSLATE_NOOP("DateTokens", "Hour")},
    {"h", "h", "2", QT_TRANSLATE_NOOP("DateTokens", "Hour")},
    {"HH", "HH", "2", QT_TRANSLATE_NOOP("DateTokens", "Hour")},
    {"m", "m", "1", QT_TRANSLATE_NOOP("DateTokens", "Minute")},
    {"mm", "mm", "1", QT_TRANSLATE_NOOP("DateTokens", "Minute")},
    {"ss", "ss", "0", QT_TRANSLATE_NOOP("DateTokens", "Second")},
    {"s", "s", "0", QT_TRANSLATE_NOOP("DateTokens", "Second")},
    {"O", "O", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"VVV", "VVV", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"VV", "VV", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"V", "V", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"zzzz", "zzzz", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"v", "v", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"XXX", "XXX", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
    {"X", "X", "4", QT_TRANSLATE_NOOP("DateTokens", "Timezone")},
};

// One catalogue with its derived indexes, built together once.
struct Catalogue {
    QHash<QString, Definition> definitions;
    QStringList orderedKeys;
    QList<TokenGroup> groups;
    QHash<QString, QString> keysByExample;
    QSet<QString> keys;
};

template <size_t N> Catalogue build(const Row (&rows)[N])
{
    Catalogue catalogue;
    // Read once when the catalogue is built; later locale changes, including test overrides, do
    // not change the samples.
    const QByteArray userLocale = DateFormatting::preferredLocaleId();
    for (const Row &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        const QString pattern = QString::fromLatin1(row.pattern);
        // 24-hour digits are shown as such whatever the locale's clock.
        const QByteArray locale = key == QLatin1String("HH") ? DateFormatting::posixLocaleId : userLocale;
        catalogue.definitions.insert(
            key,
            Definition{pattern, QString::fromLatin1(row.sortIndex),
                       QCoreApplication::translate("DateTokens", row.label),
                       DateFormatting::formatPattern(pattern, exampleDate(), locale).value_or(QString())});
        catalogue.orderedKeys.append(key);
    }

    QStringList sorted = catalogue.orderedKeys;
    // stable_sort keeps written order inside one sortIndex, so the date "Weekday" group starts
    // with "EEEEE" and "Day" with "dd".
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
        return catalogue.definitions[a].sortIndex.toInt() < catalogue.definitions[b].sortIndex.toInt();
    });
    for (const QString &key : sorted) {
        const Definition &definition = catalogue.definitions[key];
        const bool known = std::any_of(catalogue.groups.cbegin(), catalogue.groups.cend(),
                                       [&](const TokenGroup &group) { return group.label == definition.label; });
        if (!known)
            catalogue.groups.append({definition.label, {key}});
    }
    for (const QString &key : catalogue.orderedKeys) {
        // Keys whose samples are identical share one entry, and the later written key replaces the
        // earlier.
        catalogue.keysByExample.insert(catalogue.definitions[key].exampleDateComponent, key);
        catalogue.keys.insert(key);
    }
    return catalogue;
}

const Catalogue &catalogue(CustomFormatType type)
{
    // Both catalogues are built on the first call for either type.
    static const Catalogue dates = build(kDateRows);
    static const Catalogue times = build(kTimeRows);
    return type == CustomFormatType::date ? dates : times;
}

} // namespace

QDateTime exampleDate()
{
    return QDateTime::fromSecsSinceEpoch(1736312529, Qt::UTC);
}

QString exampleDateString()
{
    // Computed once with the locale current at the first call.
    static const QString text
        = DateFormatting::formatStyles(DateFormatting::Style::short_, DateFormatting::Style::short_, exampleDate(),
                                       DateFormatting::preferredLocaleId());
    return text;
}

const QHash<QString, Definition> &definitions(CustomFormatType type)
{
    return catalogue(type).definitions;
}

const QStringList &orderedKeys(CustomFormatType type)
{
    return catalogue(type).orderedKeys;
}

namespace {

// A run of "y" is the calendar year, as the catalogue's "Y" tokens are when
// a date is formatted: "yy" its last two digits, any other length in full.
QString catalogueKeyOfYear(const QString &key)
{
    // "yyyy" → "Y", "yy" → "YY", "y" → "Y"; anything containing another character, such as "yMM",
    // is returned unchanged.
    if (key.isEmpty() || key.count(QLatin1Char('y')) != key.size())
        return key;
    return key.size() == 2 ? QStringLiteral("YY") : QStringLiteral("Y");
}

} // namespace

const Definition *lookup(const QString &key)
{
    // For a key that is not all 'y' both candidates are the same, so it is simply looked up twice.
    for (const QString &candidate : {key, catalogueKeyOfYear(key)}) {
        for (CustomFormatType type : {CustomFormatType::date, CustomFormatType::time}) {
            const auto &entries = definitions(type);
            const auto found = entries.constFind(candidate);
            if (found != entries.cend())
                return &found.value();
        }
    }
    return nullptr;
}

const QList<TokenGroup> &tokenGroups(CustomFormatType type)
{
    return catalogue(type).groups;
}

const QHash<QString, QString> &tokenKeysByExample(CustomFormatType type)
{
    return catalogue(type).keysByExample;
}

const QSet<QString> &tokenKeys(CustomFormatType type)
{
    return catalogue(type).keys;
}

} // namespace DateTokenCatalogue
