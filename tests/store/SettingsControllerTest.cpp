/*
 * Drives the shared SettingsController against its two UserDefaults suites, the standard one and
 * the shared one. A table of keys checks each property's default, the suite its setter writes to,
 * the stored type, and the fallback to the default when a stored value has the wrong type or names
 * no case. Further tests cover the links between the abbreviations, Auto-Paste and correction
 * switches behind an injected accessibility check, and the signals the setters emit. They also
 * cover the one-time copy of older delimiter settings, the text dump of both suites and the legacy
 * rules that replace zero.
 */
#include "store/SettingsController.h"

#include "platform/UserDefaults.h"
#include "store/LegacySettingsController.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

// Gives each test short access to the shared controller singleton and its two defaults suites.
class SettingsControllerTest : public IsolatedTest
{
protected:
    SettingsController &settings() { return SettingsController::shared(); }
    UserDefaults &standard() { return SettingsController::standardDefaults(); }
    UserDefaults &sharedSuite() { return SettingsController::sharedDefaults(); }
};

// One row per key: where it lives, its default as the property reads it, a
// value of its type to write, and what that write must store.
struct KeyCase {
    // The stored key, which the test also uses to look the value up directly in a suite.
    const char *key;
    // True when the key belongs in the shared suite; the test then expects the standard suite
    // never to contain it, and the reverse.
    bool inSharedSuite;
    // Converts the property to a QVariant, with enums as their raw values, so one table holds
    // bools, numbers, strings, lists and dates.
    std::function<QVariant(SettingsController &)> read;
    // Writes a value that differs from the default, so the stored result shows the setter really
    // wrote.
    std::function<void(SettingsController &)> writeOther;
    // What read returns before any write.
    QVariant defaultRead;
    // What the own suite holds after writeOther: enums as raw integers, a string list as a
    // QVariantList.
    QVariant storedAfterWrite;
};

// Wraps a number as qint64, so every integer expectation has the same type as rawValue results.
QVariant v(qint64 number)
{
    return QVariant::fromValue(number);
}

// Only four rows go to the shared suite: AbbreviationsEnabled,
// CorrectDoubleUppercasLettersEnabled, BeginNewScentencesWithUppercase and SelectedAIProvider.
// Each default is chosen to differ from the written value; the font size default is the system
// size clamped to 10..24, so 13 stays 13 and 30 becomes 24.
std::vector<KeyCase> keyCases()
{
    using S = SettingsController;
    return {
        {"AbbreviationsEnabled", true, [](S &s) { return QVariant(s.abbreviationsEnabled()); },
         [](S &s) { s.setAbbreviationsEnabled(true); }, false, true},
        {"AutoPasteEnabled", false, [](S &s) { return QVariant(s.autoPasteEnabled()); },
         [](S &s) { s.setAutoPasteEnabled(true); }, false, true},
        {"CorrectDoubleUppercasLettersEnabled", true,
         [](S &s) { return QVariant(s.correctDoubleUppercaseLettersEnabled()); },
         [](S &s) { s.setCorrectDoubleUppercaseLettersEnabled(true); }, false, true},
        {"BeginNewScentencesWithUppercase", true, [](S &s) { return QVariant(s.beginNewSentencesWithUppercase()); },
         [](S &s) { s.setBeginNewSentencesWithUppercase(true); }, false, true},
        {"SelectedAIProvider", true, [](S &s) { return v(rawValue(s.selectedAIProvider())); },
         [](S &s) { s.setSelectedAIProvider(AIProvider::Apple); }, v(5), v(0)},
        {"AbbreviationsTriggerType", false, [](S &s) { return v(rawValue(s.abbreviationsTriggerType())); },
         [](S &s) { s.setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol); }, v(2), v(1)},
        {"ExpandAbbreviationWithinWord", false, [](S &s) { return QVariant(s.expandAbbreviationWithinWord()); },
         [](S &s) { s.setExpandAbbreviationWithinWord(false); }, true, false},
        {"RemoveTriggerKey", false, [](S &s) { return QVariant(s.removeTriggerKey()); },
         [](S &s) { s.setRemoveTriggerKey(true); }, false, true},
        {"PlaySound", false, [](S &s) { return QVariant(s.playSound()); }, [](S &s) { s.setPlaySound(false); }, true,
         false},
        {"SnippetSound", false, [](S &s) { return QVariant(soundRawValue(s.snippetSound())); },
         [](S &s) { s.setSnippetSound(SnippetExpansionSound::siFi); }, QStringLiteral("Magnet"),
         QStringLiteral("SiFi")},
        {"CustomSnippetSound", false, [](S &s) { return QVariant(s.customSnippetSound()); },
         [](S &s) { s.setCustomSnippetSound(QStringLiteral("bell.wav")); }, QString(), QStringLiteral("bell.wav")},
        {"PasteBetweenSnippetPartsDelay", false, [](S &s) { return QVariant(s.pasteBetweenSnippetPartsDelay()); },
         [](S &s) { s.setPasteBetweenSnippetPartsDelay(0.5); }, 0.1, 0.5},
        {"RestorePateboardItems", false, [](S &s) { return QVariant(s.restoreClipboardItems()); },
         [](S &s) { s.setRestoreClipboardItems(false); }, true, false},
        {"RestorePateboardItemsDelay", false, [](S &s) { return QVariant(s.restoreClipboardItemsDelay()); },
         [](S &s) { s.setRestoreClipboardItemsDelay(0.75); }, 0.2, 0.75},
        {"ShowNotificationForExpension", false, [](S &s) { return QVariant(s.showNotificationForExpansion()); },
         [](S &s) { s.setShowNotificationForExpansion(false); }, true, false},
        {"EditorFontSize", false, [](S &s) { return QVariant(s.editorFontSize()); },
         [](S &s) { s.setEditorFontSize(18.5); }, std::clamp(SettingsController::systemFontSize(), 10.0, 24.0), 18.5},
        {"SnippetFormat", false, [](S &s) { return v(rawValue(s.snippetFormat())); },
         [](S &s) { s.setSnippetFormat(SnippetType::code); }, v(0), v(8)},
        {"SnippetCaseSensitivity", false, [](S &s) { return v(rawValue(s.snippetCaseSensitivity())); },
         [](S &s) { s.setSnippetCaseSensitivity(CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation); }, v(0), v(2)},
        {"ShowFormatInspector", false, [](S &s) { return QVariant(s.showFormatInspector()); },
         [](S &s) { s.setShowFormatInspector(false); }, true, false},
        {"OpenMacroSettingsAfterInsert", false, [](S &s) { return QVariant(s.openMacroSettingsAfterInsert()); },
         [](S &s) { s.setOpenMacroSettingsAfterInsert(false); }, true, false},
        {"ShowMacroReplacementPreviewInSnippetEditor", false,
         [](S &s) { return QVariant(s.showMacroReplacementPreviewInSnippetEditor()); },
         [](S &s) { s.setShowMacroReplacementPreviewInSnippetEditor(true); }, false, true},
        {"ShowPreviewNextToEditorText", false, [](S &s) { return QVariant(s.showPreviewNextToEditorText()); },
         [](S &s) { s.setShowPreviewNextToEditorText(false); }, true, false},
        {"ShowTitleAndAbbreviationBelowEditor", false,
         [](S &s) { return QVariant(s.showTitleAndAbbreviationBelowEditor()); },
         [](S &s) { s.setShowTitleAndAbbreviationBelowEditor(true); }, false, true},
        {"ShowAllMacrosInPreview", false, [](S &s) { return QVariant(s.showAllMacrosInPreview()); },
         [](S &s) { s.setShowAllMacrosInPreview(true); }, false, true},
        {"ShowMacroReplacementPreviewInReplacementView", false,
         [](S &s) { return QVariant(s.showMacroReplacementPreviewInReplacementView()); },
         [](S &s) { s.setShowMacroReplacementPreviewInReplacementView(false); }, true, false},
        {"ShowClipboardContentInReplacementView", false,
         [](S &s) { return QVariant(s.showClipboardContentInReplacementView()); },
         [](S &s) { s.setShowClipboardContentInReplacementView(true); }, false, true},
        {"PreviewWindowPosition", false, [](S &s) { return v(rawValue(s.previewWindowPosition())); },
         [](S &s) { s.setPreviewWindowPosition(PreviewWindowPosition::nextToCursor); }, v(4), v(2)},
        {"UseTransparentBacgroundForPreview", false,
         [](S &s) { return QVariant(s.useTransparentBackgroundForPreview()); },
         [](S &s) { s.setUseTransparentBackgroundForPreview(false); }, true, false},
        {"ShowZSInMenuBar", false, [](S &s) { return QVariant(s.showInMenuBar()); },
         [](S &s) { s.setShowInMenuBar(false); }, true, false},
        {"ShowSnippetUseCount", false, [](S &s) { return QVariant(s.showSnippetUseCount()); },
         [](S &s) { s.setShowSnippetUseCount(false); }, true, false},
        {"HideAbbreviationAddButton", false, [](S &s) { return QVariant(s.hideAbbreviationAddButton()); },
         [](S &s) { s.setHideAbbreviationAddButton(false); }, true, false},
        {"SnippetsSortOption", false, [](S &s) { return v(rawValue(s.snippetsSortOption())); },
         [](S &s) { s.setSnippetsSortOption(SnippetSortOption::abbreviation); }, v(10), v(30)},
        {"AscendingSnippetSortation", false, [](S &s) { return QVariant(s.ascendingSnippetSortation()); },
         [](S &s) { s.setAscendingSnippetSortation(true); }, false, true},
        {"SelectedCategoryUUID", false,
         [](S &s) { return s.selectedCategoryUUID() ? QVariant(*s.selectedCategoryUUID()) : QVariant(); },
         [](S &s) { s.setSelectedCategoryUUID(QStringLiteral("F00D")); }, QVariant(), QStringLiteral("F00D")},
        {"SelectedCategoryType", false,
         [](S &s) { return s.selectedCategoryType() ? v(rawValue(*s.selectedCategoryType())) : QVariant(); },
         [](S &s) { s.setSelectedCategoryType(CategoryType::Trash); }, QVariant(), v(100)},
        {"SelectedSnippetUUIDs", false, [](S &s) { return QVariant(s.selectedSnippetUUIDs()); },
         [](S &s) {
             // The setter takes a string list, but the suite holds it as a QVariantList; for this
             // reason the read-back check after the write skips this row.
             s.setSelectedSnippetUUIDs({QStringLiteral("A"), QStringLiteral("B")});
         },
         QStringList(), QVariantList{QStringLiteral("A"), QStringLiteral("B")}},
        {"WelcomeViewHasBeenShown", false, [](S &s) { return QVariant(s.welcomeViewHasBeenShown()); },
         [](S &s) { s.setWelcomeViewHasBeenShown(true); }, false, true},
        {"numberOfLaunches", false, [](S &s) { return v(s.numberOfLaunches()); },
         [](S &s) { s.setNumberOfLaunches(12); }, v(0), v(12)},
        {"numberOfEditorCloses", false, [](S &s) { return v(s.numberOfEditorCloses()); },
         [](S &s) { s.setNumberOfEditorCloses(3); }, v(0), v(3)},
        {"HSDebugModeEnabled", false, [](S &s) { return QVariant(s.debugModeEnabled()); },
         [](S &s) { s.setDebugModeEnabled(true); }, false, true},
        {"HSDebugEnabledDate", false, [](S &s) { return QVariant(s.debugEnabledDate()); },
         [](S &s) { s.setDebugEnabledDate(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)); },
         SettingsController::distantPast(), QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)},
    };
}

// Each row first resets the singleton and moves the folders to a directory named after the key, so
// earlier rows leave no values behind.
TEST_F(SettingsControllerTest, everyKeyReadsItsDefaultAndStoresItsTypeInItsSuite)
{
    for (const KeyCase &keyCase : keyCases()) {
        SCOPED_TRACE(keyCase.key);
        SettingsController::resetForTesting();
        useXdgFoldersUnder(rootPath() + QLatin1Char('/') + QLatin1String(keyCase.key));
        SettingsController &controller = settings();
        const QString key = QString::fromLatin1(keyCase.key);

        // With empty suites, the property must return its documented default.
        EXPECT_EQ(keyCase.read(controller), keyCase.defaultRead);
        keyCase.writeOther(controller);
        // The written key must land only in its own suite; the other suite is checked to lack it
        // entirely.
        UserDefaults &ownSuite = keyCase.inSharedSuite ? sharedSuite() : standard();
        UserDefaults &otherSuite = keyCase.inSharedSuite ? standard() : sharedSuite();
        EXPECT_EQ(ownSuite.value(key), keyCase.storedAfterWrite);
        EXPECT_FALSE(otherSuite.contains(key));
        // This is skipped for the list row, whose read gives a QStringList and would not equal the
        // stored QVariantList.
        if (keyCase.storedAfterWrite.typeId() != QMetaType::QVariantList) {
            EXPECT_EQ(keyCase.read(controller), keyCase.storedAfterWrite);
        }

        // A value of another type reads as the default and stays stored.
        ownSuite.setValue(key, QVariantList{QStringLiteral("not"), QStringLiteral("this")});
        // This is skipped for the string-list property, for which a list of strings is not of
        // another type.
        if (keyCase.defaultRead.typeId() != QMetaType::QStringList) {
            EXPECT_EQ(keyCase.read(controller), keyCase.defaultRead);
        }
        // Reading the default does not remove or overwrite the stored value.
        EXPECT_TRUE(ownSuite.contains(key));
    }
}

// Each case writes a raw value the property cannot map and reads the result. Trigger type 3 gives
// 2, while 1 is valid and stays 1. Sound "magnet" falls back because names match case-sensitively,
// while "Fairy" is kept. The string "0.5" reads as the 0.1 default (×100 gives 10), and 2.5 gives
// 0 launches. The cases share one controller, but each reads its key right after writing it.
TEST_F(SettingsControllerTest, storedValuesThatNameNoCaseReadAsTheDefault)
{
    struct Case {
        const char *key;
        bool inSharedSuite;
        QVariant stored;
        std::function<qint64(SettingsController &)> read;
        qint64 expected;
    };
    const std::vector<Case> cases{
        {"AbbreviationsTriggerType", false, v(3),
         [](SettingsController &s) { return rawValue(s.abbreviationsTriggerType()); }, 2},
        {"AbbreviationsTriggerType", false, v(1),
         [](SettingsController &s) { return rawValue(s.abbreviationsTriggerType()); }, 1},
        {"SnippetsSortOption", false, v(15), [](SettingsController &s) { return rawValue(s.snippetsSortOption()); },
         10},
        {"PreviewWindowPosition", false, v(3),
         [](SettingsController &s) { return rawValue(s.previewWindowPosition()); }, 4},
        {"SnippetFormat", false, v(3), [](SettingsController &s) { return rawValue(s.snippetFormat()); }, 0},
        {"SnippetCaseSensitivity", false, v(7),
         [](SettingsController &s) { return rawValue(s.snippetCaseSensitivity()); }, 0},
        {"SelectedAIProvider", true, v(1), [](SettingsController &s) { return rawValue(s.selectedAIProvider()); }, 5},
        {"SnippetSound", false, QStringLiteral("Trumpet"),
         [](SettingsController &s) { return static_cast<qint64>(s.snippetSound()); },
         static_cast<qint64>(SnippetExpansionSound::magnet)},
        {"SnippetSound", false, QStringLiteral("magnet"),
         [](SettingsController &s) { return static_cast<qint64>(s.snippetSound()); },
         static_cast<qint64>(SnippetExpansionSound::magnet)},
        {"SnippetSound", false, QStringLiteral("Fairy"),
         [](SettingsController &s) { return static_cast<qint64>(s.snippetSound()); },
         static_cast<qint64>(SnippetExpansionSound::fairy)},
        {"PasteBetweenSnippetPartsDelay", false, QStringLiteral("0.5"),
         [](SettingsController &s) { return qRound64(s.pasteBetweenSnippetPartsDelay() * 100); }, 10},
        {"PlaySound", false, v(2), [](SettingsController &s) { return qint64(s.playSound()); }, 1},
        {"numberOfLaunches", false, 2.5, [](SettingsController &s) { return s.numberOfLaunches(); }, 0},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.key);
        (testCase.inSharedSuite ? sharedSuite() : standard())
            .setValue(QString::fromLatin1(testCase.key), testCase.stored);
        EXPECT_EQ(testCase.read(settings()), testCase.expected);
    }
    // An optional property has no default, so an unknown category type reads as nullopt.
    standard().setValue(QStringLiteral("SelectedCategoryType"), v(5));
    EXPECT_EQ(settings().selectedCategoryType(), std::nullopt);
}

// AllSnippets is stored as -10, and setting nullopt must delete a key rather than store an empty
// value.
TEST_F(SettingsControllerTest, writingNoneRemovesTheOptionalKeys)
{
    settings().setSelectedCategoryUUID(QStringLiteral("uuid"));
    settings().setSelectedCategoryType(CategoryType::AllSnippets);
    EXPECT_EQ(standard().value(QStringLiteral("SelectedCategoryType")), v(-10));
    settings().setSelectedCategoryUUID(std::nullopt);
    settings().setSelectedCategoryType(std::nullopt);
    EXPECT_FALSE(standard().contains(QStringLiteral("SelectedCategoryUUID")));
    EXPECT_FALSE(standard().contains(QStringLiteral("SelectedCategoryType")));
}

// Emulates the accessibility check: when the permission is missing it shows
// its alert and switches abbreviations, both corrections and Auto-Paste off.
struct FakeAccessibility {
    bool trusted = true;
    int alerts = 0;
    void install(SettingsController &controller)
    {
        controller.setAccessibilityCheck([this, &controller] {
            // When trusted, the check passes and changes nothing.
            if (trusted)
                return true;
            ++alerts;
            // The refusal writes settings back through the controller's own setters, from inside
            // the setter that ran the check.
            controller.setAbbreviationsEnabled(false);
            controller.setCorrectDoubleUppercaseLettersEnabled(false);
            controller.setBeginNewSentencesWithUppercase(false);
            controller.setAutoPasteEnabled(false);
            return false;
        });
    }
};

// The check itself calls setAbbreviationsEnabled(false) and setAutoPasteEnabled(false). One alert
// therefore shows that switching off does not run the check again. At least one monitoring update
// is still requested.
TEST_F(SettingsControllerTest, abbreviationsWithoutPermissionLeaveEverythingOffAfterOneAlert)
{
    FakeAccessibility accessibility{.trusted = false};
    accessibility.install(settings());
    QSignalSpy monitorUpdates(&settings(), &SettingsController::keyboardMonitoringUpdateRequested);

    settings().setAbbreviationsEnabled(true);

    EXPECT_FALSE(settings().abbreviationsEnabled());
    EXPECT_FALSE(settings().autoPasteEnabled());
    EXPECT_FALSE(settings().correctDoubleUppercaseLettersEnabled());
    EXPECT_FALSE(settings().beginNewSentencesWithUppercase());
    EXPECT_EQ(accessibility.alerts, 1);
    EXPECT_GE(monitorUpdates.count(), 1);
}

// Switching abbreviations on also turns Auto-Paste on but leaves the corrections as set. Switching
// them off clears both corrections but keeps Auto-Paste. Each switch requests exactly one
// monitoring update.
TEST_F(SettingsControllerTest, abbreviationsWithPermissionSwitchAutoPasteOnAndStartTheMonitor)
{
    FakeAccessibility accessibility;
    accessibility.install(settings());
    QSignalSpy monitorUpdates(&settings(), &SettingsController::keyboardMonitoringUpdateRequested);
    settings().setBeginNewSentencesWithUppercase(true);

    settings().setAbbreviationsEnabled(true);
    EXPECT_TRUE(settings().abbreviationsEnabled());
    EXPECT_TRUE(settings().autoPasteEnabled());
    EXPECT_TRUE(settings().beginNewSentencesWithUppercase()) << "switching on leaves the corrections alone";
    EXPECT_EQ(monitorUpdates.count(), 1);

    settings().setCorrectDoubleUppercaseLettersEnabled(true);
    settings().setAbbreviationsEnabled(false);
    EXPECT_TRUE(settings().autoPasteEnabled()) << "switching abbreviations off leaves Auto-Paste on";
    EXPECT_FALSE(settings().correctDoubleUppercaseLettersEnabled());
    EXPECT_FALSE(settings().beginNewSentencesWithUppercase());
    EXPECT_EQ(monitorUpdates.count(), 2);
}

// Turning Auto-Paste off clears both corrections, although they had been set while it was on.
TEST_F(SettingsControllerTest, autoPasteOffSwitchesTheCorrectionsOff)
{
    FakeAccessibility accessibility;
    accessibility.install(settings());
    settings().setCorrectDoubleUppercaseLettersEnabled(true);
    settings().setBeginNewSentencesWithUppercase(true);
    settings().setAutoPasteEnabled(true);
    EXPECT_TRUE(settings().correctDoubleUppercaseLettersEnabled());

    settings().setAutoPasteEnabled(false);
    EXPECT_FALSE(settings().autoPasteEnabled());
    EXPECT_FALSE(settings().correctDoubleUppercaseLettersEnabled());
    EXPECT_FALSE(settings().beginNewSentencesWithUppercase());
}

// After a refusal, the key holds an explicit false, not nothing, and exactly one alert was shown.
TEST_F(SettingsControllerTest, autoPasteIsRefusedWithoutPermission)
{
    FakeAccessibility accessibility{.trusted = false};
    accessibility.install(settings());
    settings().setAutoPasteEnabled(true);
    EXPECT_FALSE(settings().autoPasteEnabled());
    EXPECT_EQ(standard().value(QStringLiteral("AutoPasteEnabled")), QVariant(false));
    EXPECT_EQ(accessibility.alerts, 1);
}

// Two sound setters give two expansionSoundChanged signals. settingChanged fires once for each of
// the three setters, carrying the key name, with the font size first.
TEST_F(SettingsControllerTest, fontSizeAndSoundSettersAnnounceTheirSideEffects)
{
    QSignalSpy fontChanges(&settings(), &SettingsController::editorFontSizeChanged);
    QSignalSpy soundChanges(&settings(), &SettingsController::expansionSoundChanged);
    QSignalSpy anyChange(&settings(), &SettingsController::settingChanged);

    settings().setEditorFontSize(18);
    settings().setSnippetSound(SnippetExpansionSound::tap);
    settings().setCustomSnippetSound(QStringLiteral("mine.aiff"));

    ASSERT_EQ(fontChanges.count(), 1);
    EXPECT_EQ(fontChanges.at(0).at(0).toDouble(), 18.0);
    EXPECT_EQ(soundChanges.count(), 2);
    EXPECT_EQ(anyChange.count(), 3);
    EXPECT_EQ(anyChange.at(0).at(0).toString(), QStringLiteral("EditorFontSize"));
}

// Creating the controller copies the older delimiter flags once. The first true key in Space, Tab,
// Return order decides the result: Tab plus Return gives 2, Return alone gives 4, and no true key
// gives 1. Each round uses a fresh folder and a reset singleton.
TEST_F(SettingsControllerTest, olderDelimiterSettingsAreCopiedOnceTakingTheFirstTrueKey)
{
    struct Case {
        QStringList trueKeys;
        qint64 expected;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("AbbreviationKeyTab"), QStringLiteral("AbbreviationKeyReturn")}, 2},
        {{QStringLiteral("AbbreviationKeyReturn")}, 4},
        {{QStringLiteral("AbbreviationKeySpace"), QStringLiteral("AbbreviationKeyReturn")}, 1},
        {{}, 1},
    };
    int round = 0;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.trueKeys.join(QLatin1Char(',')).toStdString());
        SettingsController::resetForTesting();
        useXdgFoldersUnder(rootPath() + QStringLiteral("/round") + QString::number(round++));
        for (const QString &key : testCase.trueKeys)
            standard().setValue(key, true);

        // The copy runs on the first access after a reset.
        settings();
        EXPECT_EQ(LegacySettingsController::shared().abbreviationDelimiterKey(), testCase.expected);
        EXPECT_TRUE(settings().oldDefaultsHaveBeenCopied());
    }

    // A second launch leaves the user's own choice alone.
    LegacySettingsController::shared().setAbbreviationDelimiterKey(65536);
    // The folders are not moved after this reset, so the last round's copy flag is still set and
    // the user's value 65536 survives.
    SettingsController::resetForTesting();
    settings();
    EXPECT_EQ(LegacySettingsController::shared().abbreviationDelimiterKey(), 65536);
}

TEST_F(SettingsControllerTest, theDumpListsBothSuitesSortedAndTrimmed)
{
    // Apart from these two copied keys, only the values written below appear in the standard
    // suite.
    settings(); // the one-time copy writes two keys of the standard suite
    settings().setPlaySound(false);
    settings().setPasteBetweenSnippetPartsDelay(0.25);
    // Keys are sorted by name, bools print as 1 and 0, and there is no trailing newline. While the
    // shared suite is still empty, its header does not appear at all.
    EXPECT_EQ(settings().defaultsDump(),
              QStringLiteral("--- Standard UserDefaults ---\n"
                             "AbbreviationDelimiterKey: 1\n"
                             "OldDefaultsHaveBeenCopied: 1\n"
                             "PasteBetweenSnippetPartsDelay: 0.25\n"
                             "PlaySound: 0"));

    // Once a shared key exists, its section follows the standard one, and the enum is shown by its
    // raw value.
    settings().setSelectedAIProvider(AIProvider::Apple);
    EXPECT_TRUE(settings().defaultsDump().endsWith(QStringLiteral("PlaySound: 0\n"
                                                                  "--- Shared UserDefaults ---\n"
                                                                  "SelectedAIProvider: 0")));
}

// The search scopes default to 7. A delimiter of 0 is stored as 1, and search scopes of 0 are
// stored as 4, so neither key ever holds zero.
TEST_F(SettingsControllerTest, delimiterAndSearchScopeRulesNeverStoreZero)
{
    LegacySettingsController &legacy = LegacySettingsController::shared();
    EXPECT_EQ(legacy.searchScopes(), 7);
    legacy.setAbbreviationDelimiterKey(0);
    EXPECT_EQ(standard().value(QStringLiteral("AbbreviationDelimiterKey")), v(1));
    legacy.setSearchScopes(0);
    EXPECT_EQ(sharedSuite().value(QStringLiteral("SearchScopes")), v(4));

    // Three single bits combined give three strings, one for each set bit.
    legacy.setAbbreviationDelimiterKey(1 + 65536 + 524288);
    EXPECT_EQ(legacy.activeAbbreviationKeyStrings(),
              (QSet<QString>{QStringLiteral(" "), QStringLiteral("."), QStringLiteral("?")}));
    legacy.setAbbreviationDelimiterKey(2);
    EXPECT_EQ(legacy.activeAbbreviationKeyStrings(), QSet<QString>{QStringLiteral("\t")});
    // A bit far above the defined ones still adds the fallback character.
    legacy.setAbbreviationDelimiterKey(3 + (qint64(1) << 40));
    EXPECT_TRUE(legacy.activeAbbreviationKeyStrings().contains(QString(QChar(0xF8FF))));
}

} // namespace
