#pragma once

#include "platform/SharedInstance.h"

#include <QObject>
#include <QSet>
#include <QString>

// The delimiter keys and search scopes, and the cached characters of the
// chosen delimiters that the keyboard monitor tests typed characters against.
// Used on the main thread.
class LegacySettingsController : public QObject
{
    Q_OBJECT

public:
    static LegacySettingsController &shared() { return SharedInstance<LegacySettingsController>::get(); }

    // "AbbreviationDelimiterKey" in the standard suite, a DelimiterKeys value; default space.
    qint64 abbreviationDelimiterKey() const;
    // Empties the cached characters; 0 (no key chosen) is stored as space.
    void setAbbreviationDelimiterKey(qint64 rawValue);

    // "SearchScopes" in the shared suite, a SearchScopes value; default all three.
    qint64 searchScopes() const;
    // 0 (no field chosen) is stored as text.
    void setSearchScopes(qint64 rawValue);

    // The characters of the chosen delimiters, computed on first use after each change.
    const QSet<QString> &activeAbbreviationKeyStrings();

    static void resetForTesting() { SharedInstance<LegacySettingsController>::reset(); }

Q_SIGNALS:
    void abbreviationDelimiterKeyChanged();
    void searchScopesChanged();

private:
    friend class SharedInstance<LegacySettingsController>;
    LegacySettingsController() = default;

    QSet<QString> m_activeAbbreviationKeyStrings;
};
