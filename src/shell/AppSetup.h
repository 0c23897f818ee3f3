#pragma once

#include "platform/SharedInstance.h"

#include <QObject>

// The one-time work of a launch that prepares the store, the key store and
// the saved settings, and the storing of the main window's selection at quit.
class AppSetup : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kTransactionAuthor = "main_app";
    static constexpr auto kShareExtensionAuthor = "snippets_share_extension";
    static constexpr qint64 kMaximumHistoryAgeSeconds = 604800;
    // The most selected snippets whose identifiers are kept for the next
    // launch. The settings file is read whole at every launch, written whole
    // at every change, and set aside unread past a few megabytes: a larger
    // selection (a big import selects every snippet it made) is not kept.
    static constexpr qsizetype kMaximumStoredSnippetSelection = 1000;

    static AppSetup &shared() { return SharedInstance<AppSetup>::get(); }
    static void resetForTesting() { SharedInstance<AppSetup>::reset(); }

    // Runs once per process, first in the launch sequence.
    void setup();
    // Writes the main window's selection to the settings, then saves the
    // store unless `saveStore` is false (a quit that already gave up saving).
    void saveNavigationSelection(bool saveStore = true);

    // The custom-title migration ("HasMigratedTo308").
    void migrateCustomTitles();
    // Recounts every built-in category, then the labelled macros.
    void recountCategories();

private:
    friend class SharedInstance<AppSetup>;
    AppSetup() = default;
};
