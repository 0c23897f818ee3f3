/*
 * Reads and writes two integer settings: the delimiter key in the standard suite and the search
 * scopes in the shared suite, each with a default when absent. Each setter stores 0 as a fallback
 * value and emits its signal. Changing the delimiter empties the cached delimiter characters,
 * which activeAbbreviationKeyStrings rebuilds on the next call.
 */
#include "store/LegacySettingsController.h"

#include "platform/UserDefaults.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"

namespace {

const QString kDelimiterKey = QStringLiteral("AbbreviationDelimiterKey");
const QString kSearchScopesKey = QStringLiteral("SearchScopes");

} // namespace

qint64 LegacySettingsController::abbreviationDelimiterKey() const
{
    return SettingsController::standardDefaults().integerValue(kDelimiterKey).value_or(DelimiterKeys::space);
}

void LegacySettingsController::setAbbreviationDelimiterKey(qint64 rawValue)
{
    // The cache is cleared before the signal, so handlers that read the characters get the new
    // set.
    const qint64 stored = rawValue == 0 ? DelimiterKeys::space : rawValue;
    SettingsController::standardDefaults().setValue(kDelimiterKey, QVariant::fromValue(stored));
    m_activeAbbreviationKeyStrings.clear();
    Q_EMIT abbreviationDelimiterKeyChanged();
}

qint64 LegacySettingsController::searchScopes() const
{
    return SettingsController::sharedDefaults().integerValue(kSearchScopesKey).value_or(SearchScopes::all);
}

void LegacySettingsController::setSearchScopes(qint64 rawValue)
{
    const qint64 stored = rawValue == 0 ? SearchScopes::text : rawValue;
    SettingsController::sharedDefaults().setValue(kSearchScopesKey, QVariant::fromValue(stored));
    Q_EMIT searchScopesChanged();
}

const QSet<QString> &LegacySettingsController::activeAbbreviationKeyStrings()
{
    // An empty set means "not computed". If the chosen key has no members, the set is rebuilt on
    // every call.
    if (m_activeAbbreviationKeyStrings.isEmpty()) {
        for (qint64 member : DelimiterKeys::elements(abbreviationDelimiterKey()))
            m_activeAbbreviationKeyStrings.insert(QString(DelimiterKeys::character(member)));
    }
    return m_activeAbbreviationKeyStrings;
}
