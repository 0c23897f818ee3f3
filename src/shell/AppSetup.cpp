/*
 * Prepares the shared store and settings once per launch, and writes the main window's selection
 * back at quit. `setup` readies the store's main context, sets its transaction author, starts
 * history merging, configures the keychain group, clears the saved search text, runs the
 * custom-title migration and schedules a category recount. `saveNavigationSelection` stores at
 * most one of a folder UUID or a built-in category type, then the selected snippet UUIDs, and only
 * then, if asked, saves the store.
 */
#include "shell/AppSetup.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "shell/DelayedWork.h"
#include "shell/NavigationModel.h"
#include "shell/ShellServices.h"
#include "shell/ShellStore.h"
#include "store/SettingsController.h"

namespace {

const QString kSnippetListSearchText = QStringLiteral("SnippetListSearchText");
const QString kHasMigratedTo308 = QStringLiteral("HasMigratedTo308");

} // namespace

void AppSetup::setup()
{
    ShellStore &store = ShellStore::current();
    store.prepareMainContext();
    // The author must be set before the merging settings are built, since the current author is
    // read back from the store just below.
    store.setTransactionAuthor(QString::fromLatin1(kTransactionAuthor));

    ShellStore::HistoryMerging merging;
    merging.currentAuthor = store.transactionAuthor();
    // Both the main application and the share extension are listed as authors for the merge.
    merging.allAuthors = {QString::fromLatin1(kTransactionAuthor), QString::fromLatin1(kShareExtensionAuthor)};
    merging.markSuiteName = QString::fromLatin1(Paths::kGroupIdentifier);
    merging.maximumHistoryAgeSeconds = kMaximumHistoryAgeSeconds;
    store.startHistoryMerging(merging);

    ShellServices::current().configureKeychain(QString::fromLatin1(Paths::kGroupIdentifier),
                                               QStringLiteral("com.halvorn-software.Zorvan-Scrivel"));
    store.updateDefaultTextAttributes();
    // The saved search text is set empty at each launch.
    SettingsController::standardDefaults().setValue(kSnippetListSearchText, QString());
    // Tips keep their state in the settings on Linux: nothing to configure.
    migrateCustomTitles();
    // The recount runs 1500 ms after `setup` returns, not during the launch sequence.
    DelayedWork::schedule(1500, this, [this] { recountCategories(); });
}

void AppSetup::migrateCustomTitles()
{
    UserDefaults &standard = SettingsController::standardDefaults();
    // A missing flag counts as false, so the migration runs until it has once succeeded.
    if (standard.boolValue(kHasMigratedTo308).value_or(false))
        return;
    const ShellStore::Fetch<Snippet> titled = ShellStore::current().fetchSnippetsWithTitle();
    if (titled.failed()) {
        // Runs again at the next launch.
        Log::error("m308fch",
                   QStringLiteral("Couldn't fetch Snippets for the custom-title migration. ") + *titled.error);
        return;
    }
    // Every snippet the fetch returns, which is every snippet with a title, is marked as having a
    // custom title.
    for (Snippet *snippet : titled.records)
        ShellStore::current().setTitleIsCustom(snippet, true);
    // The flag is written only after all snippets are marked, so a failed fetch leaves it unset.
    standard.setValue(kHasMigratedTo308, true);
}

void AppSetup::recountCategories()
{
    ShellStore &store = ShellStore::current();
    // Every case of CategoryType is recounted in turn.
    for (CategoryType type : allCases<CategoryType>())
        store.updateNumberOfSnippets(type);
    NavigationModel::shared().updateNumberOfLabeledMacros();
}

void AppSetup::saveNavigationSelection(bool saveStore)
{
    ShellStore &store = ShellStore::current();
    SettingsController &settings = SettingsController::shared();
    NavigationModel &navigation = NavigationModel::shared();

    const std::optional<CategorySelection> selection = navigation.categorySelection();
    // A folder stores its UUID and clears the type, and a built-in category does the reverse. No
    // selection clears both, so at most one of them is ever set.
    if (selection && selection->isFolder()) {
        settings.setSelectedCategoryUUID(store.uuid(selection->folder.data()));
        settings.setSelectedCategoryType(std::nullopt);
    } else if (selection) {
        settings.setSelectedCategoryType(selection->type);
        settings.setSelectedCategoryUUID(std::nullopt);
    } else {
        settings.setSelectedCategoryUUID(std::nullopt);
        settings.setSelectedCategoryType(std::nullopt);
    }

    QStringList uuids;
    const QSet<Snippet *> &selected = navigation.selectedSnippets();
    // Past the limit the stored list is empty, not cut short: 1001 selected snippets store none. A
    // QSet has no defined order, so the order of the UUIDs may vary.
    if (selected.size() <= kMaximumStoredSnippetSelection) {
        for (Snippet *snippet : selected)
            uuids.append(store.uuid(snippet));
    }
    settings.setSelectedSnippetUUIDs(uuids);

    if (saveStore) {
        // A failed save is only logged, and the selection settings are already written either way.
        if (const std::optional<QString> error = store.save())
            Log::error("sVnavSl", QStringLiteral("Couldn't save the store at quit: ") + *error);
    }
}
