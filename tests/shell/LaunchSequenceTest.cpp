/*
 * Drives AppDelegate's launch and its single steps against the fake store from ShellTest, checking
 * the store calls each step makes, the delays of the deferred steps and the settings flags that
 * make each migration run once. launch() runs its immediate steps in a fixed order and schedules
 * the recount, the migrations and the trash purge, which runScheduled() then fires, so tests clear
 * store.calls between the two phases. The migration, debug-expiry, purge and recount steps are
 * also called directly, and two parameterised suites cover the login-item carry-over and the
 * debug-mode expiry boundary.
 */
#include "ShellTest.h"
#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/AppSetup.h"
#include "shell/LoginItem.h"
#include "shell/NavigationModel.h"
#include "store/SettingsController.h"
#include "support/CapturedLog.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

namespace {

// Reads a bool from the standard defaults; a key that yields no value reads as false, so
// standardContains is needed where absence must be told apart from a stored false.
bool standardFlag(const char *key)
{
    return SettingsController::standardDefaults().boolValue(QString::fromLatin1(key)).value_or(false);
}

// True once the key is stored at all, whatever its value; the migration tests use it to show that
// a done-flag was never written.
bool standardContains(const char *key)
{
    return SettingsController::standardDefaults().contains(QString::fromLatin1(key));
}

// Converts to std::string so gtest can print both sides of a failed comparison of call lists.
std::vector<std::string> asStrings(const QStringList &list)
{
    std::vector<std::string> strings;
    for (const QString &text : list)
        strings.push_back(text.toStdString());
    return strings;
}

} // namespace

class LaunchSequenceTest : public ShellTest
{
protected:
    // Builds a row with only a UUID and a title; every other field keeps the row's default.
    FakeShellStore::SnippetRow snippet(const QString &uuid, const QString &title)
    {
        FakeShellStore::SnippetRow record;
        record.uuid = uuid;
        record.title = title;
        return record;
    }
};

TEST_F(LaunchSequenceTest, runsTheStepsInOrderWithTheirDelays)
{
    // A titled snippet and a folder with a shortcut give the title fetch and the folder-shortcut
    // registration something to act on.
    store.addSnippet(snippet(QStringLiteral("s1"), QStringLiteral("Greeting")));
    FakeShellStore::CategoryRow folder;
    folder.title = QStringLiteral("Work");
    folder.hasShortcut = true;
    store.addCategory(folder);

    AppDelegate delegate;
    // Cleared after the delegate is built, so the list holds only what launch() calls.
    store.calls.clear();
    delegate.launch();

    EXPECT_EQ(asStrings(store.calls),
              asStrings({QStringLiteral("prepareMainContext"), QStringLiteral("setTransactionAuthor main_app"),
                         QStringLiteral("startHistoryMerging main_app [main_app,snippets_share_extension] "
                                        "Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel 604800"),
                         QStringLiteral("configureKeychain Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel "
                                        "com.halvorn-software.Zorvan-Scrivel"),
                         QStringLiteral("updateDefaultTextAttributes"), QStringLiteral("fetchSnippetsWithTitle"),
                         QStringLiteral("setUpMenus"), QStringLiteral("startKeyboardMonitor"),
                         QStringLiteral("fetchCategoriesWithShortcut"), QStringLiteral("registerFolderShortcut Work"),
                         QStringLiteral("checkAccessibility 0")}));
    // Recount 1.5 s, migrations 0.35 s, trash purge 10 s.
    EXPECT_THAT(scheduledDelays(), ElementsAre(1500, 350, 10000));
    // Nothing here marks the welcome view as shown, so launch asks for the welcome window;
    // theWelcomeWindowStaysClosedOnceItWasFinished covers the opposite case.
    EXPECT_TRUE(NavigationModel::shared().openWelcomeWindow());
    // Launch leaves the stored list search text empty.
    EXPECT_EQ(SettingsController::standardDefaults().stringValue(QStringLiteral("SnippetListSearchText")), QString());

    store.calls.clear();
    // Only the deferred steps run now: the migrations fetch the snippets with empty abbreviations
    // and all categories and request a save, then the purge fetches the trashed snippets.
    runScheduled();
    EXPECT_EQ(asStrings(store.calls),
              asStrings({QStringLiteral("fetchSnippetsWithEmptyAbbreviation"), QStringLiteral("fetchAllCategories"),
                         QStringLiteral("scheduleDuplicateFolderCleanup"), QStringLiteral("requestSave"),
                         QStringLiteral("fetchSnippetsDeletedOnOrBefore")}));
    // The recount asks once for each category type, eleven counts in all.
    EXPECT_EQ(store.countedTypes.size(), 11);
}

TEST_F(LaunchSequenceTest, anEmptyStoreRunsNoMigrationsButStillWelcomesAndPurges)
{
    AppDelegate delegate;
    delegate.launch();

    // With an empty store the 350 ms migration step is not scheduled, leaving only the recount and
    // the purge.
    EXPECT_THAT(scheduledDelays(), ElementsAre(1500, 10000));
    runScheduled();
    // Neither migration flag is written, so neither migration is marked done.
    EXPECT_FALSE(standardContains(AppDelegate::kHasMigratedToVersion23));
    EXPECT_FALSE(standardContains(AppDelegate::kHasMigratedToVersion300g));
    // The custom-title migration runs over no records and is done.
    EXPECT_TRUE(standardFlag("HasMigratedTo308"));
    EXPECT_TRUE(NavigationModel::shared().openWelcomeWindow());
}

TEST_F(LaunchSequenceTest, theWelcomeWindowStaysClosedOnceItWasFinished)
{
    // Marks the welcome view as already shown before the launch.
    SettingsController::shared().setWelcomeViewHasBeenShown(true);
    AppDelegate delegate;
    delegate.launch();
    EXPECT_FALSE(NavigationModel::shared().openWelcomeWindow());
}

TEST_F(LaunchSequenceTest, customTitleMigrationRunsOnceAndSurvivesAFailedFetch)
{
    Snippet *titled = store.addSnippet(snippet(QStringLiteral("s1"), QStringLiteral("Greeting")));

    // A failing title fetch must leave both the record and the done-flag untouched.
    store.failingFetches = {QStringLiteral("fetchSnippetsWithTitle")};
    AppSetup::shared().migrateCustomTitles();
    EXPECT_FALSE(store.record(titled).titleIsCustom);
    EXPECT_FALSE(standardContains("HasMigratedTo308")) << "a failed fetch leaves the migration for the next launch";

    store.failingFetches.clear();
    AppSetup::shared().migrateCustomTitles();
    // Once the fetch succeeds, the titled snippet is marked custom-titled and the flag is set.
    EXPECT_TRUE(store.record(titled).titleIsCustom);
    EXPECT_TRUE(standardFlag("HasMigratedTo308"));

    // The user cleared it since: a later launch leaves it alone.
    store.record(titled).titleIsCustom = false;
    // The flag set above makes this run skip every record.
    AppSetup::shared().migrateCustomTitles();
    EXPECT_FALSE(store.record(titled).titleIsCustom);
}

TEST_F(LaunchSequenceTest, aFailingCustomTitleFetchDoesNotStopTheLaunch)
{
    // Even with the custom-title fetch failing, launch goes on to the keyboard monitor and the
    // accessibility check.
    store.failingFetches = {QStringLiteral("fetchSnippetsWithTitle")};
    AppDelegate delegate;
    delegate.launch();
    EXPECT_TRUE(store.calls.contains(QStringLiteral("startKeyboardMonitor")));
    EXPECT_TRUE(store.calls.contains(QStringLiteral("checkAccessibility 0")));
}

TEST_F(LaunchSequenceTest, emptyAbbreviationsAreClearedOnce)
{
    FakeShellStore::SnippetRow first = snippet(QStringLiteral("a"), QStringLiteral("First"));
    // An abbreviation holding an empty string, which differs from one holding no value; the
    // migration turns the former into the latter and leaves real abbreviations alone.
    first.abbreviation = QString();
    FakeShellStore::SnippetRow second = snippet(QStringLiteral("b"), QStringLiteral("Second"));
    second.abbreviation = QString();
    FakeShellStore::SnippetRow kept = snippet(QStringLiteral("c"), QStringLiteral("Kept"));
    kept.abbreviation = QStringLiteral("kk");
    Snippet *firstHandle = store.addSnippet(first);
    Snippet *secondHandle = store.addSnippet(second);
    Snippet *keptHandle = store.addSnippet(kept);

    AppDelegate delegate;
    delegate.migrateEmptyAbbreviations();
    EXPECT_FALSE(store.record(firstHandle).abbreviation.has_value());
    EXPECT_FALSE(store.record(secondHandle).abbreviation.has_value());
    EXPECT_EQ(store.record(keptHandle).abbreviation, QStringLiteral("kk"));
    // The done-flag is written after the clearing, so the second call below finds it and does
    // nothing.
    EXPECT_TRUE(standardFlag(AppDelegate::kHasMigratedToVersion23));

    // Puts an empty string back so the second call has a record it would clear if it ran.
    store.record(firstHandle).abbreviation = QString();
    delegate.migrateEmptyAbbreviations();
    EXPECT_EQ(store.record(firstHandle).abbreviation, QString()) << "the migration runs once";
}

TEST_F(LaunchSequenceTest, categoryMigrationDetachesAllSnippetsAndSetsSections)
{
    // One category of each kind the migration treats differently: the all-snippets category, a
    // folder and the trash.
    FakeShellStore::CategoryRow allSnippets;
    allSnippets.type = CategoryType::AllSnippets;
    FakeShellStore::CategoryRow folder;
    folder.type = CategoryType::Folder;
    FakeShellStore::CategoryRow trash;
    trash.type = CategoryType::Trash;
    Category *allHandle = store.addCategory(allSnippets);
    Category *folderHandle = store.addCategory(folder);
    Category *trashHandle = store.addCategory(trash);
    FakeShellStore::SnippetRow inAll = snippet(QStringLiteral("s"), QStringLiteral("In all"));
    // Places the snippet in the all-snippets category, which the migration must detach it from.
    inAll.folderIndex = store.indexOf(allHandle);
    Snippet *inAllHandle = store.addSnippet(inAll);

    AppDelegate delegate;
    delegate.migrateCategories();

    EXPECT_TRUE(store.record(inAllHandle).detached);
    EXPECT_FALSE(store.record(allHandle).deleted) << "the old category record stays";
    // Section codes: 10 for the folder, 0 for the trash; in the real store these codes select the
    // Folders and General sections.
    EXPECT_EQ(store.record(folderHandle).sourceType, 10);
    EXPECT_EQ(store.record(trashHandle).sourceType, 0);
    EXPECT_THAT(asStrings(store.calls),
                IsSupersetOf({std::string("scheduleDuplicateFolderCleanup"), std::string("requestSave")}));
    EXPECT_TRUE(standardFlag(AppDelegate::kHasMigratedToVersion300g));
}

TEST_F(LaunchSequenceTest, aFailedCategoryFetchLeavesTheMigrationForTheNextLaunch)
{
    // A failed category fetch stops the migration before its save and before it sets the flag.
    store.failingFetches = {QStringLiteral("fetchAllCategories")};
    AppDelegate delegate;
    delegate.migrateCategories();
    EXPECT_FALSE(standardContains(AppDelegate::kHasMigratedToVersion300g));
    EXPECT_FALSE(store.calls.contains(QStringLiteral("requestSave")));
}

// The older launch-at-login choice is carried over only where it exists.
struct LoginCase {
    // The value stored under the older launch-at-login key, or nullopt for no key at all.
    std::optional<bool> legacyChoice;
    // Login-item state set before the migration runs.
    bool enabledBefore;
    // Login-item state expected afterwards.
    bool enabledAfter;
};

class LaunchAtLoginMigrationTest : public LaunchSequenceTest, public ::testing::WithParamInterface<LoginCase>
{};

TEST_P(LaunchAtLoginMigrationTest, carriesTheOlderChoiceOverOnlyWhenItExists)
{
    const LoginCase &scenario = GetParam();
    // Puts the login item into the starting state; the case is meaningless if that fails, hence
    // ASSERT.
    ASSERT_TRUE(LoginItem::setEnabled(scenario.enabledBefore));
    if (scenario.legacyChoice)
        SettingsController::standardDefaults().setValue(QString::fromLatin1(AppDelegate::kLegacyLaunchAtLogin),
                                                        *scenario.legacyChoice);
    AppDelegate delegate;
    // The launch-at-login carry-over runs as part of migrateCategories.
    delegate.migrateCategories();
    EXPECT_EQ(LoginItem::isEnabled(), scenario.enabledAfter);
}

// Without the older key the login item stays as it was; with it, the stored choice wins in either
// direction.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchAtLoginMigrationTest,
                         ::testing::Values(LoginCase{std::nullopt, true, true}, LoginCase{std::nullopt, false, false},
                                           LoginCase{true, false, true}, LoginCase{false, true, false}));

// Debug mode expires at the first launch more than 24 hours after it was switched on.
struct DebugExpiryCase {
    // How long ago debug mode was switched on; nullopt stores no date.
    std::optional<qint64> secondsAgo;
    // Whether debug mode should still be on after expireDebugMode.
    bool stillOn;
};

class DebugModeExpiryTest : public LaunchSequenceTest, public ::testing::WithParamInterface<DebugExpiryCase>
{};

TEST_P(DebugModeExpiryTest, switchesDebugModeOffAfter86400Seconds)
{
    SettingsController &settings = SettingsController::shared();
    settings.setDebugModeEnabled(true);
    // Without a stored date the switch-on time is unknown, and the third case expects debug mode
    // to go off.
    if (GetParam().secondsAgo)
        settings.setDebugEnabledDate(QDateTime::currentDateTimeUtc().addSecs(-*GetParam().secondsAgo));
    AppDelegate delegate;
    delegate.expireDebugMode();
    EXPECT_EQ(settings.debugModeEnabled(), GetParam().stillOn);
}

// One second either side of 86400 pins the boundary.
INSTANTIATE_TEST_SUITE_P(Cases, DebugModeExpiryTest,
                         ::testing::Values(DebugExpiryCase{86401, false}, DebugExpiryCase{86399, true},
                                           DebugExpiryCase{std::nullopt, false}));

TEST_F(LaunchSequenceTest, purgeDeletesSnippetsTrashedThirtyDaysAgoOrMore)
{
    const QDateTime now = QDateTime::currentDateTime();
    FakeShellStore::SnippetRow old = snippet(QStringLiteral("old"), QStringLiteral("Old"));
    // Dates a day either side of the thirty-day cut-off; the live snippet has no deletion date.
    old.deletionDate = now.addDays(-31);
    FakeShellStore::SnippetRow recent = snippet(QStringLiteral("recent"), QStringLiteral("Recent"));
    recent.deletionDate = now.addDays(-29);
    FakeShellStore::SnippetRow live = snippet(QStringLiteral("live"), QStringLiteral("Live"));
    Snippet *oldHandle = store.addSnippet(old);
    Snippet *recentHandle = store.addSnippet(recent);
    Snippet *liveHandle = store.addSnippet(live);

    AppDelegate delegate;
    delegate.purgeTrash();

    EXPECT_TRUE(store.record(oldHandle).deleted);
    EXPECT_FALSE(store.record(recentHandle).deleted);
    EXPECT_FALSE(store.record(liveHandle).deleted);
    // The fake store records the cut-off handed to its deletion-date fetch.
    ASSERT_TRUE(store.lastCutOff.has_value());
    // Thirty calendar days back, compared inclusively.
    EXPECT_LE(qAbs(store.lastCutOff->secsTo(now.addDays(-30))), 5);
    EXPECT_EQ(store.saves, 0) << "the autosave writes the deletions";
}

// The desktop's journal keeps standard error: outside debug mode the line
// says that a snippet went, not what it was called.
TEST_F(LaunchSequenceTest, purgeLogsTheNameOfADeletedSnippetOnlyInDebugMode)
{
    // Runs the same purge with debug logging off and then on; each round adds a fresh trashed
    // snippet for its own purge to delete.
    for (const bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "debug mode off");
        FakeShellStore::SnippetRow old = snippet(QStringLiteral("old"), QStringLiteral("Dear Dr Novak"));
        old.deletionDate = QDateTime::currentDateTime().addDays(-31);
        store.addSnippet(old);
        CapturedLog log(debugMode);
        AppDelegate delegate;
        delegate.purgeTrash();
        // Outside debug mode the title is logged only as its length, 13 characters.
        const QString name = debugMode ? QStringLiteral("Dear Dr Novak") : QStringLiteral("(13 characters)");
        EXPECT_TRUE(log.text().contains(
            QStringLiteral("Automatically deleting trashed snippet with the name '%1' after 30 days.").arg(name)))
            << log.text().toStdString();
        // Checks every captured line for part of the title: none may hold it with debug mode off,
        // and some line must with it on.
        EXPECT_EQ(log.linesHolding({QStringLiteral("Novak")}).isEmpty(), !debugMode);
    }
}

TEST_F(LaunchSequenceTest, recountCoversEveryCategoryThenTheLabelledMacros)
{
    int labelled = 0;
    // The stubbed service answers 7, which recountCategories must hand on to the navigation model.
    services->onCountLabeledMacros = [&labelled] { return labelled = 7; };
    AppSetup::shared().recountCategories();
    QList<CategoryType> expected;
    // The expected list follows the allCases order, so the recount must ask for each type once and
    // in that order.
    for (CategoryType type : allCases<CategoryType>())
        expected << type;
    EXPECT_EQ(store.countedTypes, expected);
    EXPECT_EQ(NavigationModel::shared().numberOfLabeledMacros(), 7);
}

TEST(RunningSystemVersionLine, namesMajorAndMinor)
{
    // The whole line must be Running, a space and two dot-separated numbers, with nothing before
    // or after.
    EXPECT_TRUE(
        AppDelegate::runningSystemVersionLine().contains(QRegularExpression(QStringLiteral("^Running \\d+\\.\\d+$"))));
}
