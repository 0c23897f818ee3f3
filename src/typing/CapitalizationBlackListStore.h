#pragma once

#include "platform/SharedInstance.h"

#include <QObject>
#include <QStringList>

#include <memory>

class UserDefaults;

// The capitalisation blacklist: terms after which sentence capitalisation
// leaves the next word alone ("e.g.", "etc."). Kept in a JSON key-value file
// in the group container, followed when another process changes it. The keyboard monitor reads the local copy at
// every sentence check; the correction settings pane shows and edits it and
// writes it back with `storeCapitalizationBlackList`.
class CapitalizationBlackListStore : public QObject
{
    Q_OBJECT

public:
    static CapitalizationBlackListStore &shared() { return SharedInstance<CapitalizationBlackListStore>::get(); }
    ~CapitalizationBlackListStore() override;

    // Keys of the key-value store.
    static constexpr auto kBlackListKey = "CapitalizationBlackList";
    static constexpr auto kDefaultsHaveBeenSetKey = "DefaultCapitalizationBlackListHasBeenSet";
    // The language whose defaults were stored with the flag above.
    static constexpr auto kDefaultsLanguageKey = "DefaultCapitalizationBlackListLanguage";
    // The key-value store's file in the group container.
    static QString keyValueStorePath();

    QStringList capitalizationBlackList() const { return m_capitalizationBlackList; }
    // Observers hear of it only when the list differs.
    void setCapitalizationBlackList(const QStringList &list);
    QStringList localizedCapitalizationDefaultBlackList() const { return m_localizedDefaultBlackList; }

    bool blackListContains(const QString &word) const { return m_capitalizationBlackList.contains(word); }

    // Adds one term typed by the user, trimmed; answers false (and beeps) when
    // it is empty or already present.
    bool addTerm(const QString &term);
    // Merges a language's default list: duplicates removed, sorted.
    void addTerms(const QStringList &terms);

    // The built-in list of a two-letter language code (en, fr, de, it, es);
    // empty for any other code.
    static QStringList defaultBlackList(const QString &languageCode);
    // The two-letter code of the user's first preferred language; English
    // under the C/POSIX locale, which names no language.
    static QString preferredLanguageCode();

    // Re-reads the stored list after another process changed it.
    void updateLocalCopyOfCapitalizationBlackList();

    // Writes the whole list to the key-value store (the settings pane does,
    // while its blacklist group is shown).
    void storeCapitalizationBlackList();

    static void resetForTesting() { SharedInstance<CapitalizationBlackListStore>::reset(); }

Q_SIGNALS:
    void capitalizationBlackListChanged();

private:
    friend class SharedInstance<CapitalizationBlackListStore>;
    CapitalizationBlackListStore();

    std::unique_ptr<UserDefaults> m_store;
    QStringList m_capitalizationBlackList;
    QStringList m_localizedDefaultBlackList;
    bool m_writing = false;
};
