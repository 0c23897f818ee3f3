/*
 * Drives the abbreviation monitor through fake platform services: keys, clicks and the frontmost
 * application are fed to a fake event tap, and the monitor's typed buffer, last word, store
 * lookups and inserter requests are inspected. The fixture resets the shared singletons, installs
 * the fakes in ServiceRegistry and starts monitoring with abbreviations on in an editor
 * application. Tests then either press keys through the tap or call the monitor's entry points
 * directly, such as eventTapCallback, handleKeyEvent and updateMonitoring. The last tests cover
 * what happens when the key tap cannot start, with and without accessibility permission.
 */
#include "typing/AbbreviationsMonitor.h"

#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeAccessibilityPermission.h"
#include "platform/fake/FakeEventTap.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "platform/fake/FakeUserNotifications.h"
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "support/CapturedLog.h"
#include "support/TestEnvironment.h"
#include "typing/AccessibilityManager.h"
#include "typing/CapitalizationBlackListStore.h"
#include "typing/MonitorFakes.h"

#include <QSignalSpy>

namespace {

class AbbreviationsMonitorTest : public IsolatedTest
{
public:
    // The singletons are reset before the fakes are installed, so none of them keeps services or
    // state from an earlier test. updateMonitoring runs last, once every fake it needs is
    // registered.
    void SetUp() override
    {
        IsolatedTest::SetUp();
        AbbreviationsMonitor::resetForTesting();
        CapitalizationBlackListStore::resetForTesting();
        ServiceRegistry::install<EventTap>(tap);
        ServiceRegistry::install<KeyboardLayout>(layout);
        ServiceRegistry::install<MonitorSnippetStore>(store);
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        ServiceRegistry::install<UserNotifications>(notifications);
        AccessibilityManager::resetForTesting();
        // The alert presenter only counts alerts, which lets the permission tests check how many
        // were shown.
        AccessibilityManager::shared().setAlertPresenter([this](const QString &, const QString &) { ++alerts; });
        ServiceRegistry::install<MonitorInserter>(inserter);
        // Every test starts with an ordinary editor frontmost; the exclusion and own-application
        // tests switch it themselves.
        frontmost->active = application(QStringLiteral("org.example.Editor"));
        settings().setAbbreviationsEnabled(true);
        monitor().updateMonitoring();
    }

    void TearDown() override
    {
        AbbreviationsMonitor::resetForTesting();
        CapitalizationBlackListStore::resetForTesting();
        AccessibilityManager::resetForTesting();
        IsolatedTest::TearDown();
    }

    static SettingsController &settings() { return SettingsController::shared(); }
    static AbbreviationsMonitor &monitor() { return AbbreviationsMonitor::shared(); }
    // The monitor's current, not yet ended word, read through its test hook.
    QString buffer() const { return AbbreviationsMonitor::shared().potentialAbbreviationForTesting(); }

    // Goes through the fake tap, so each key takes the same path a real key would, not a direct
    // monitor call.
    void type(const QString &text)
    {
        for (const KeyEvent &event : FakeKeys::text(text))
            tap->press(event);
    }
    void press(quint16 keyCode, quint64 flags = 0) { tap->press(FakeKeys::special(keyCode, flags)); }

    // Held by shared_ptr so the registry and the test share the same fake objects and the test can
    // inspect what the monitor did to them.
    std::shared_ptr<FakeEventTap> tap = std::make_shared<FakeEventTap>();
    std::shared_ptr<FakeKeyboardLayout> layout = std::make_shared<FakeKeyboardLayout>();
    std::shared_ptr<FakeMonitorStore> store = std::make_shared<FakeMonitorStore>();
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    std::shared_ptr<FakeUserNotifications> notifications = std::make_shared<FakeUserNotifications>();
    int alerts = 0;
    std::shared_ptr<RecordingInserter> inserter = std::make_shared<RecordingInserter>();
};

TEST_F(AbbreviationsMonitorTest, DelimiterExpandsAndQueuesTheDelimiterUnlessItIsRemoved)
{
    store->add(QStringLiteral("thx"));
    // Both trigger-key settings run on one fixture, so the recorded pastes and held-back keys are
    // cleared each round.
    for (const bool removeTriggerKey : {false, true}) {
        SCOPED_TRACE(removeTriggerKey);
        inserter->pastes.clear();
        inserter->heldBack.clear();
        settings().setRemoveTriggerKey(removeTriggerKey);

        type(QStringLiteral("thx"));
        const KeyEvent space = FakeKeys::special(FakeKeys::kSpace);
        // The space is passed to eventTapCallback directly, not pressed through the tap, so its
        // return value and the held-back copy can be compared with this exact event.
        EXPECT_TRUE(monitor().eventTapCallback(space));

        ASSERT_EQ(inserter->pastes.size(), 1);
        EXPECT_EQ(inserter->pastes[0].snippetIdentifier, QStringLiteral("id-thx"));
        EXPECT_EQ(inserter->pastes[0].abbreviation, QStringLiteral("thx"));
        // The observing tap let the space through: the engine deletes it with the abbreviation.
        EXPECT_EQ(inserter->pastes[0].swallowedCharactersInTarget, 1);
        // Only when the trigger key is kept is the space held back to be typed after the
        // insertion.
        if (removeTriggerKey)
            EXPECT_TRUE(inserter->heldBack.isEmpty());
        else
            EXPECT_EQ(inserter->heldBack, QList<KeyEvent>{space});
        EXPECT_EQ(buffer(), QString());
    }
}

TEST_F(AbbreviationsMonitorTest, ATapThatSwallowsLeavesNothingToDelete)
{
    // A tap that can swallow keeps the space out of the target, so there is nothing extra for the
    // engine to delete.
    tap->setCanSwallowKeys(true);
    store->add(QStringLiteral("thx"));
    type(QStringLiteral("thx "));
    ASSERT_EQ(inserter->pastes.size(), 1);
    EXPECT_EQ(inserter->pastes[0].swallowedCharactersInTarget, 0);
}

TEST_F(AbbreviationsMonitorTest, DelimiterWithAnEmptyBufferLooksNothingUp)
{
    store->add(QStringLiteral("thx"));
    // A delimiter with nothing typed before it must not even query the store.
    press(FakeKeys::kSpace);
    EXPECT_TRUE(store->lookups.isEmpty());
    EXPECT_TRUE(inserter->pastes.isEmpty());
}

TEST_F(AbbreviationsMonitorTest, OnlyChosenDelimitersTrigger)
{
    store->add(QStringLiteral("thx"));
    // This setting allows tab and, per the inline note, the period but not space. So "thx " stays
    // untouched, "thx." expands and a tab after "thx" expands again.
    LegacySettingsController::shared().setAbbreviationDelimiterKey(DelimiterKeys::tab | 65536 /* "." */);
    type(QStringLiteral("thx "));
    EXPECT_TRUE(inserter->pastes.isEmpty());
    type(QStringLiteral("thx."));
    ASSERT_EQ(inserter->pastes.size(), 1);
    type(QStringLiteral("thx"));
    press(FakeKeys::kTab);
    EXPECT_EQ(inserter->pastes.size(), 2);
}

TEST_F(AbbreviationsMonitorTest, LastSymbolSwallowsTheCompletingKey)
{
    // With lastSymbol the abbreviation expands on its own last character, with no delimiter.
    settings().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    store->add(QStringLiteral("thx"));
    type(QStringLiteral("th"));
    EXPECT_TRUE(inserter->pastes.isEmpty());
    // The completing x reached the target and is deleted along with the rest; as part of the
    // abbreviation it is never held back.
    EXPECT_TRUE(monitor().eventTapCallback(FakeKeys::character(QLatin1Char('x'))));
    ASSERT_EQ(inserter->pastes.size(), 1);
    EXPECT_EQ(inserter->pastes[0].abbreviation, QStringLiteral("thx"));
    EXPECT_EQ(inserter->pastes[0].swallowedCharactersInTarget, 1);
    EXPECT_TRUE(inserter->heldBack.isEmpty());
}

TEST_F(AbbreviationsMonitorTest, WithinWordTriesTheWholeWordThenSuffixesShortestFirst)
{
    store->add(QStringLiteral("at"));
    store->add(QStringLiteral("hat"));
    // For "chat " the whole word misses, then the suffixes are tried from the shortest: "t" misses
    // and "at" hits before "hat" is reached. For "hat " the whole word hits at once.
    type(QStringLiteral("chat "));
    type(QStringLiteral("hat "));
    ASSERT_EQ(inserter->pastes.size(), 2);
    EXPECT_EQ(inserter->pastes[0].abbreviation, QStringLiteral("at"));
    EXPECT_EQ(inserter->pastes[1].abbreviation, QStringLiteral("hat"));

    // With within-word expansion off only the whole word is looked up, so "chat" finds nothing.
    settings().setExpandAbbreviationWithinWord(false);
    type(QStringLiteral("chat "));
    EXPECT_EQ(inserter->pastes.size(), 2);
}

// Forty q's give 30 lookups: the whole word first, then the suffixes of lengths 1 to 29, so no
// suffix of 30 or more is ever tried.
TEST_F(AbbreviationsMonitorTest, ALongWordIsMatchedWholeOrByItsLast29Characters)
{
    const QString word(40, QLatin1Char('q'));
    type(word);
    press(FakeKeys::kSpace);
    ASSERT_EQ(store->lookups.size(), 30);
    EXPECT_EQ(store->lookups.first(), word);
    for (int length = 1; length < 30; ++length)
        EXPECT_EQ(store->lookups.at(length), word.right(length));
}

TEST_F(AbbreviationsMonitorTest, SuffixesAreWholeCharacters)
{
    // The thumbs-up is a surrogate pair, so "👍x" is three UTF-16 units. The buffer "a👍x" yields
    // the suffixes "x" and "👍x", never one that splits the pair.
    store->add(QStringLiteral("👍x"));
    type(QStringLiteral("a"));
    KeyEvent thumbs = FakeKeys::character(QLatin1Char('z'));
    thumbs.composed = true;
    thumbs.characters = QStringLiteral("👍");
    tap->press(thumbs);
    type(QStringLiteral("x "));
    ASSERT_EQ(inserter->pastes.size(), 1);
    EXPECT_EQ(inserter->pastes[0].abbreviation, QStringLiteral("👍x"));
}

TEST_F(AbbreviationsMonitorTest, ExcludedApplicationsNeverTouchTheBuffer)
{
    store->add(QStringLiteral("thx"));
    type(QStringLiteral("ab"));
    store->excluded.append(QStringLiteral("org.example.Terminal"));
    frontmost->active = application(QStringLiteral("org.example.Terminal"));
    // Keys typed in an excluded application neither expand nor change the buffer, which keeps the
    // "ab" typed in the editor.
    type(QStringLiteral("thx "));
    EXPECT_TRUE(inserter->pastes.isEmpty());
    EXPECT_EQ(buffer(), QStringLiteral("ab"));
}

TEST_F(AbbreviationsMonitorTest, WordEndsEmptyTheBuffer)
{
    struct Case {
        const char *name;
        std::function<void(AbbreviationsMonitorTest &)> action;
    };
    // Each case ends the current word one way. Cases that type "z" afterwards may leave that one
    // letter in the buffer, which the check allows.
    const Case cases[] = {
        {"application change",
         [](AbbreviationsMonitorTest &t) {
             t.frontmost->active = application(QStringLiteral("org.example.Other"));
             t.type(QStringLiteral("z"));
         }},
        {"no application",
         [](AbbreviationsMonitorTest &t) {
             t.frontmost->active.reset();
             t.type(QStringLiteral("z"));
         }},
        {"click", [](AbbreviationsMonitorTest &t) { t.tap->click(); }},
        {"left arrow", [](AbbreviationsMonitorTest &t) { t.press(FakeKeys::kLeftArrow); }},
        {"up arrow", [](AbbreviationsMonitorTest &t) { t.press(FakeKeys::kUpArrow); }},
        {"return", [](AbbreviationsMonitorTest &t) { t.press(FakeKeys::kReturn); }},
        {"tab", [](AbbreviationsMonitorTest &t) { t.press(FakeKeys::kTab); }},
        {"forward delete", [](AbbreviationsMonitorTest &t) { t.press(FakeKeys::kForwardDelete); }},
        {"command key",
         [](AbbreviationsMonitorTest &t) {
             t.tap->press(FakeKeys::withCommand(FakeKeys::character(QLatin1Char('v'))));
         }},
        {"no-break space",
         [](AbbreviationsMonitorTest &t) {
             KeyEvent event = FakeKeys::character(QLatin1Char('z'));
             event.composed = true;
             event.characters = QString(QChar(0x00A0));
             t.tap->press(event);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Per case: back to the editor, type "x" and click to forget it, then type "word" so that
        // "word" is the word the case must end.
        frontmost->active = application(QStringLiteral("org.example.Editor"));
        type(QStringLiteral("x"));
        monitor().handleLeftMouseDown();
        type(QStringLiteral("word"));
        c.action(*this);
        EXPECT_TRUE(buffer().isEmpty() || buffer() == QStringLiteral("z")) << qPrintable(buffer());
        // Ending a word keeps it as the last word, whatever ended it.
        EXPECT_EQ(monitor().lastWordForTesting(), std::optional<QString>(QStringLiteral("word")));
    }
}

// Text that waits to be typed where the user typed (a late answer) must know
// of every click, in any application.
TEST_F(AbbreviationsMonitorTest, EveryClickIsToldToTheInserter)
{
    // Clicks reach the inserter in the editor and in another application alike.
    tap->click();
    frontmost->active = application(QStringLiteral("org.example.Other"));
    tap->click();
    EXPECT_EQ(inserter->clicks, 2);
}

TEST_F(AbbreviationsMonitorTest, DeleteRemovesTheLastCharacter)
{
    type(QStringLiteral("ab"));
    press(FakeKeys::kDelete);
    EXPECT_EQ(buffer(), QStringLiteral("a"));
    // A second backspace on an empty buffer changes nothing.
    press(FakeKeys::kDelete);
    press(FakeKeys::kDelete);
    EXPECT_EQ(buffer(), QString());
}

// A backspace takes back the key typed last: a word end too, so the word
// before goes on; after a click nothing before the caret is known.
TEST_F(AbbreviationsMonitorTest, BackspaceTakesBackTheLastKeyTypedWordEndsToo)
{
    struct Case {
        const char *name;
        std::function<void(AbbreviationsMonitorTest &)> typing;
        QString buffer;
        std::optional<QString> lastWord;
    };
    // Each case begins after "x ", so "x" is the last word. "over Return": typing "one" and Return
    // makes "one" the last word, and the backspace then restores "one" to the buffer with "x" as
    // the last word again.
    const Case cases[] = {
        {"over a space",
         [](AbbreviationsMonitorTest &t) {
             t.type(QStringLiteral("one two "));
             t.press(FakeKeys::kDelete);
         },
         QStringLiteral("two"), QStringLiteral("one")},
        {"over a space, then on",
         [](AbbreviationsMonitorTest &t) {
             t.type(QStringLiteral("one two "));
             t.press(FakeKeys::kDelete);
             // Continuing after the restored "two" gives "twos", which the space ends as the last
             // word.
             t.type(QStringLiteral("s "));
         },
         QString(), QStringLiteral("twos")},
        {"over Return",
         [](AbbreviationsMonitorTest &t) {
             t.type(QStringLiteral("one"));
             t.press(FakeKeys::kReturn);
             t.press(FakeKeys::kDelete);
         },
         QStringLiteral("one"), QStringLiteral("x")},
        {"after a click",
         [](AbbreviationsMonitorTest &t) {
             t.type(QStringLiteral("one "));
             t.tap->click();
             t.press(FakeKeys::kDelete);
         },
         QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        type(QStringLiteral("x "));
        c.typing(*this);
        EXPECT_EQ(buffer(), c.buffer);
        EXPECT_EQ(monitor().lastWordForTesting(), c.lastWord);
        // A click between cases clears what the case left behind.
        monitor().handleLeftMouseDown();
    }
}

TEST_F(AbbreviationsMonitorTest, KeysTypedDuringAnInsertionAreHeldBackOwnKeysAreNot)
{
    // While the inserter is performing, the user's keys are taken by the monitor and queued in
    // order, and the buffer is left alone.
    inserter->performing = true;
    const QList<KeyEvent> keys = FakeKeys::text(QStringLiteral("ab"));
    for (const KeyEvent &key : keys)
        EXPECT_TRUE(monitor().eventTapCallback(key));
    EXPECT_EQ(inserter->heldBack, keys);
    EXPECT_EQ(buffer(), QString());

    KeyEvent own = FakeKeys::character(QLatin1Char('c'));
    own.isOwnEvent = true;
    // An event the program posted itself is let through and still typed into the buffer, and it is
    // not queued behind the insertion.
    EXPECT_FALSE(monitor().eventTapCallback(own));
    EXPECT_EQ(buffer(), QStringLiteral("c"));
    EXPECT_EQ(inserter->heldBack.size(), 2);
}

TEST_F(AbbreviationsMonitorTest, OwnBackspacesShortenTheBufferAndOwnPasteEndsTheWord)
{
    type(QStringLiteral("abc"));
    KeyEvent backspace = FakeKeys::special(FakeKeys::kDelete);
    backspace.isOwnEvent = true;
    monitor().eventTapCallback(backspace);
    EXPECT_EQ(buffer(), QStringLiteral("ab"));
    KeyEvent paste = FakeKeys::withCommand(FakeKeys::character(QLatin1Char('v')));
    paste.isOwnEvent = true;
    // The program's own command-v counts as a paste of its text, which ends the word and empties
    // the buffer.
    monitor().eventTapCallback(paste);
    EXPECT_EQ(buffer(), QString());
}

TEST_F(AbbreviationsMonitorTest, FolderRulesDecideTheExpansion)
{
    const QString editor = QStringLiteral("org.example.Editor");
    const QString other = QStringLiteral("org.example.Other");
    struct Case {
        FolderExpansionScope scope;
        QSet<QString> allowed;
        QSet<QString> blocked;
        bool inEditor;
        bool withoutApplication;
    };
    // A missing application and one with an empty identifier must give the same answer. The
    // all-applications scopes allow both, and the other scopes refuse both.
    const Case cases[] = {
        {FolderExpansionScope::AllApplications, {}, {}, true, true},
        {FolderExpansionScope::AllApplicationsWithExeption, {}, {editor}, false, true},
        {FolderExpansionScope::AllApplicationsWithExeption, {}, {other}, true, true},
        {FolderExpansionScope::OnlyTheseApplications, {editor}, {}, true, false},
        {FolderExpansionScope::OnlyTheseApplications, {other}, {}, false, false},
        {FolderExpansionScope::Disabled, {editor}, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scope));
        MonitorSnippet snippet;
        snippet.hasFolder = true;
        snippet.scope = c.scope;
        snippet.allowedApplications = c.allowed;
        snippet.blockedApplications = c.blocked;
        EXPECT_EQ(AbbreviationsMonitor::expansionAllowed(snippet, application(editor)), c.inEditor);
        EXPECT_EQ(AbbreviationsMonitor::expansionAllowed(snippet, std::nullopt), c.withoutApplication);
        EXPECT_EQ(AbbreviationsMonitor::expansionAllowed(snippet, application(QString())), c.withoutApplication);
    }
    // A snippet outside any folder is allowed even with no application known.
    MonitorSnippet loose;
    EXPECT_TRUE(AbbreviationsMonitor::expansionAllowed(loose, std::nullopt));
}

TEST_F(AbbreviationsMonitorTest, ARefusedExpansionPassesTheKeyAndStartsANewWord)
{
    MonitorSnippet &snippet = store->add(QStringLiteral("thx"));
    snippet.hasFolder = true;
    snippet.scope = FolderExpansionScope::OnlyTheseApplications;
    snippet.allowedApplications = {QStringLiteral("org.example.Other")};
    type(QStringLiteral("thx"));
    // A refused match lets the space through (false) and starts a fresh word instead of keeping
    // "thx".
    EXPECT_FALSE(monitor().eventTapCallback(FakeKeys::special(FakeKeys::kSpace)));
    EXPECT_TRUE(inserter->pastes.isEmpty());
    EXPECT_EQ(buffer(), QString());
}

TEST_F(AbbreviationsMonitorTest, AdaptCaseFollowsTheFirstTypedCharacter)
{
    store->add(QStringLiteral("thx"), CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
    store->add(QStringLiteral("at"), CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
    struct Case {
        const char *typed;
        bool capitalize;
    };
    // Capitalisation follows the first typed character of the whole word. "Chat " matches the
    // suffix "at" yet is capitalised because of the "C", and "thX " is not.
    const Case cases[] = {{"Thx ", true}, {"thx ", false}, {"thX ", false}, {"Chat ", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        inserter->pastes.clear();
        type(QString::fromLatin1(c.typed));
        ASSERT_EQ(inserter->pastes.size(), 1);
        EXPECT_EQ(inserter->pastes[0].capitalizeFirstCharacter, c.capitalize);
    }
    // A case-sensitive snippet is never adapted.
    inserter->pastes.clear();
    // Added without the adapt option, so "Brb" is matched as typed and never capitalised.
    store->add(QStringLiteral("Brb"));
    type(QStringLiteral("Brb "));
    ASSERT_EQ(inserter->pastes.size(), 1);
    EXPECT_FALSE(inserter->pastes[0].capitalizeFirstCharacter);
}

TEST_F(AbbreviationsMonitorTest, CapsLockUpperCasesLetters)
{
    for (QChar c : QStringLiteral("ab"))
        tap->press(FakeKeys::character(c, ModifierFlag::capsLock));
    EXPECT_EQ(buffer(), QStringLiteral("AB"));
}

TEST_F(AbbreviationsMonitorTest, DeadKeysAddNothingAndComposedKeysAddTheirText)
{
    KeyEvent deadKey = FakeKeys::character(QLatin1Char('^'));
    // The layout gives no text for this key and the event carries none, as for a dead key waiting
    // for its next key.
    layout->setKeyText(deadKey.nativeKeyCode, std::nullopt);
    deadKey.characters.clear();
    tap->press(deadKey);
    EXPECT_EQ(buffer(), QString());
    KeyEvent composed = FakeKeys::character(QLatin1Char('e'));
    composed.composed = true;
    composed.characters = QStringLiteral("ê");
    tap->press(composed);
    EXPECT_EQ(buffer(), QStringLiteral("ê"));
}

TEST_F(AbbreviationsMonitorTest, KeysWithoutTextAndOpenBoxNeverFail)
{
    KeyEvent nothing;
    // A key code with no characters and no layout text must leave the buffer empty, not fail.
    nothing.nativeKeyCode = 999;
    tap->press(nothing);
    EXPECT_EQ(buffer(), QString());
    KeyEvent openBox = FakeKeys::character(QLatin1Char('z'));
    openBox.composed = true;
    openBox.characters = QString(QChar(0x2423));
    type(QStringLiteral("ab"));
    // The open-box character ends the word like a delimiter: the buffer empties and "ab" becomes
    // the last word.
    tap->press(openBox);
    EXPECT_EQ(buffer(), QString());
    EXPECT_EQ(monitor().lastWordForTesting(), std::optional<QString>(QStringLiteral("ab")));
}

TEST_F(AbbreviationsMonitorTest, NothingIsHandledWhileAbbreviationsAreOff)
{
    settings().setAbbreviationsEnabled(false);
    // With abbreviations off, handleKeyEvent declines the key and records nothing.
    EXPECT_FALSE(monitor().handleKeyEvent(FakeKeys::character(QLatin1Char('a'))));
    EXPECT_EQ(buffer(), QString());
}

TEST_F(AbbreviationsMonitorTest, UpdateMonitoringFollowsTheSetting)
{
    EXPECT_TRUE(monitor().isMonitoring());
    EXPECT_TRUE(tap->isMouseMonitorRunning());
    // A second updateMonitoring while running leaves the tap running; it is started only once.
    monitor().updateMonitoring();
    EXPECT_EQ(tap->startCount(), 1);

    settings().setAbbreviationsEnabled(false);
    monitor().updateMonitoring();
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_FALSE(tap->isKeyTapRunning());
    EXPECT_FALSE(tap->isMouseMonitorRunning());
}

TEST_F(AbbreviationsMonitorTest, ATapThatCannotStartSwitchesTheKeyboardFeaturesOff)
{
    AbbreviationsMonitor::resetForTesting();
    auto permission = std::make_shared<FakeAccessibilityPermission>();
    // The fake permission reports not trusted and names what is missing, which the log line below
    // repeats.
    permission->status = {false, {QStringLiteral("the RECORD extension")}};
    ServiceRegistry::install<AccessibilityPermission>(permission);
    settings().setBeginNewSentencesWithUppercase(true);
    settings().setCorrectDoubleUppercaseLettersEnabled(true);
    // The fixture's tap is stopped first so that this updateMonitoring has to start it again and
    // meets the failure.
    tap->stopKeyTap();
    tap->setStartFailure(QStringLiteral("The X server offers no RECORD extension."));

    QSignalSpy unavailable(&monitor(), &AbbreviationsMonitor::monitoringUnavailable);
    CapturedLog log;
    monitor().updateMonitoring();

    // In plain words from a terminal; the other platform's words are for debug mode.
    EXPECT_TRUE(log.text().contains(QStringLiteral(
        "ERROR: #sgikiuu - Abbreviations stay off: watching the keys typed needs the RECORD extension.")))
        << log.text().toStdString();
    // The default log level must not show the other platform's event-tap API name.
    EXPECT_FALSE(log.text().contains(QStringLiteral("CGEvent"))) << log.text().toStdString();
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_FALSE(tap->isMouseMonitorRunning());
    // All three keyboard features are switched off, and monitoringUnavailable is not emitted on
    // this path.
    EXPECT_FALSE(settings().abbreviationsEnabled());
    EXPECT_FALSE(settings().beginNewSentencesWithUppercase());
    EXPECT_FALSE(settings().correctDoubleUppercaseLettersEnabled());
    // The permission check's alert says what is missing.
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(unavailable.size(), 0);
    // Nothing is retried until abbreviations are switched on again.
    monitor().updateMonitoring();
    // The failed start turned abbreviations off, so a second updateMonitoring neither retries nor
    // alerts again.
    EXPECT_EQ(alerts, 1);
}

TEST_F(AbbreviationsMonitorTest, ATapFailureWhileTrustedKeepsTheSettingsAndSaysWhy)
{
    AbbreviationsMonitor::resetForTesting();
    // The default fake permission is trusted, so this tap failure is not a permission problem.
    ServiceRegistry::install<AccessibilityPermission>(std::make_shared<FakeAccessibilityPermission>());
    tap->stopKeyTap();
    tap->setStartFailure(QStringLiteral("broken"));
    QSignalSpy unavailable(&monitor(), &AbbreviationsMonitor::monitoringUnavailable);
    monitor().updateMonitoring();
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_TRUE(settings().abbreviationsEnabled());
    EXPECT_EQ(alerts, 0);
    // The signal carries the tap's own failure message.
    ASSERT_EQ(unavailable.size(), 1);
    EXPECT_EQ(unavailable.at(0).at(0).toString(), QStringLiteral("broken"));
    // The user hears why once per launch, not at every retry.
    ASSERT_EQ(notifications->posted.size(), 1);
    EXPECT_EQ(notifications->posted.first().body, QStringLiteral("broken"));
    monitor().updateMonitoring();
    // Each retry emits the signal again, while the notification stays at one.
    EXPECT_EQ(unavailable.size(), 2);
    EXPECT_EQ(notifications->posted.size(), 1);
}

TEST_F(AbbreviationsMonitorTest, TheApplicationTheTapSawWins)
{
    store->excluded.append(QStringLiteral("org.example.Terminal"));
    type(QStringLiteral("ab"));
    KeyEvent key = FakeKeys::character(QLatin1Char('c'));
    // Once the event names its application, that one counts, not the frontmost one, so the key
    // from the excluded terminal is ignored.
    key.applicationKnown = true;
    key.application = application(QStringLiteral("org.example.Terminal"));
    tap->press(key);
    EXPECT_EQ(buffer(), QStringLiteral("ab"));
}

TEST_F(AbbreviationsMonitorTest, OwnWindowsNeverTouchTheBuffer)
{
    type(QStringLiteral("ab"));
    RunningApplication own = application(QStringLiteral("com.halvorn-software.Zorvan-Scrivel-2"));
    // Keys typed in the program's own windows are ignored, which keeps the buffer at "ab".
    own.isOwnApplication = true;
    frontmost->active = own;
    type(QStringLiteral("cd"));
    EXPECT_EQ(buffer(), QStringLiteral("ab"));
}

} // namespace
