/*
 * Drives the shared AbbreviationsMonitor through a fake event tap, a fake keyboard layout, a fake
 * snippet store and a recording inserter, and checks the two text corrections it makes: starting
 * sentences with a capital letter and reducing double capitals. A correction shows as a recorded
 * replacement, a pair of the text taken back and the text typed in its place. The key helper type
 * turns each UTF-16 unit of a string into one key event and presses it on the fake tap. The last
 * test calls the character helpers directly.
 */
#include "typing/TextCorrections.h"

#include "platform/Characters.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeEventTap.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"
#include "typing/AbbreviationsMonitor.h"
#include "typing/CapitalizationBlackListStore.h"
#include "typing/MonitorFakes.h"

#include <functional>
#include <utility>

namespace {

using Replacement = RecordingInserter::Replacement;

class TextCorrectionsTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The singletons are reset before the fakes are installed, so the monitor looks up this
        // test's tap, store and inserter.
        AbbreviationsMonitor::resetForTesting();
        CapitalizationBlackListStore::resetForTesting();
        ServiceRegistry::install<EventTap>(tap);
        ServiceRegistry::install<KeyboardLayout>(std::make_shared<FakeKeyboardLayout>());
        ServiceRegistry::install<MonitorSnippetStore>(store);
        ServiceRegistry::install<MonitorInserter>(inserter);
        SettingsController::shared().setAbbreviationsEnabled(true);
        // Abbreviations are enabled before updateMonitoring, so the monitor starts listening on
        // the fake tap.
        AbbreviationsMonitor::shared().updateMonitoring();
        CapitalizationBlackListStore::shared().setCapitalizationBlackList({});
    }

    void TearDown() override
    {
        AbbreviationsMonitor::resetForTesting();
        CapitalizationBlackListStore::resetForTesting();
        IsolatedTest::TearDown();
    }

    // Types the text; "\r" stands for Return, "\t" for Tab, "\b" for
    // Backspace. `ownKeys`: the keys are the insertion engine's own.
    void type(const QString &text, bool ownKeys = false)
    {
        for (QChar c : text) {
            KeyEvent key;
            if (c == QLatin1Char('\r'))
                key = FakeKeys::special(FakeKeys::kReturn);
            else if (c == QLatin1Char('\t'))
                key = FakeKeys::special(FakeKeys::kTab);
            else if (c == QLatin1Char('\b'))
                key = FakeKeys::special(FakeKeys::kDelete);
            else
                key = FakeKeys::character(c);
            // Every key of one call carries the same flag, backspaces included.
            key.isOwnEvent = ownKeys;
            tap->press(key);
        }
    }

    std::shared_ptr<FakeEventTap> tap = std::make_shared<FakeEventTap>();
    std::shared_ptr<FakeMonitorStore> store = std::make_shared<FakeMonitorStore>();
    std::shared_ptr<RecordingInserter> inserter = std::make_shared<RecordingInserter>();
};

TEST_F(TextCorrectionsTest, NewSentencesStartUpperCase)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    CapitalizationBlackListStore::shared().setCapitalizationBlackList({QStringLiteral("e.g.")});
    struct Case {
        const char *typed;
        QList<Replacement> expected;
    };
    // In each expected pair the letter is taken back and typed again with the delimiter before it:
    // "end. then" gives ("t", " T"). A "!" end, a blacklisted word, two spaces, a digit and a
    // letter already in upper case give no replacement.
    const Case cases[] = {
        {"end. then", {{QStringLiteral("t"), QStringLiteral(" T")}}},
        {"why? so", {{QStringLiteral("s"), QStringLiteral(" S")}}},
        {"wow! so", {}},
        {"e.g. this", {}},
        {"end.  then", {}},
        {"end.\rthen", {{QStringLiteral("t"), QStringLiteral("\rT")}}},
        {"ver. 2", {}},
        {"end. Then", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        inserter->replacements.clear();
        // A word end first, so that the previous word is set.
        type(QStringLiteral("start "));
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(inserter->replacements, c.expected);
        // Each round ends with a separate finished word, so the next round's "start " does not
        // follow the case's text directly.
        type(QStringLiteral(" x "));
    }
}

// A backspace takes a character back, also one of the sentence's end: the
// user's, or the engine's own when a key the user typed meanwhile landed
// ahead of one it typed again, which it takes back and types once more.
TEST_F(TextCorrectionsTest, NewSentencesAreFoundAfterCharactersTakenBack)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    CapitalizationBlackListStore::shared().setCapitalizationBlackList({QStringLiteral("e.g.")});
    struct Case {
        const char *name;
        const char *typed;
        bool byTheEngine;
        QList<Replacement> expected;
    };
    const QList<Replacement> capitalT{{QStringLiteral("t"), QStringLiteral(" T")}};
    // The first five cases flag every key as the engine's own; in "end. \b\b\b\bthen" the four
    // backspaces take back the space, the full stop and "nd", so "then" continues the word "e" and
    // nothing is corrected.
    const Case cases[] = {
        {"the space typed again", "end. \b then", true, capitalT},
        {"the full stop typed again", "end.\b. then", true, capitalT},
        {"both typed again", "end. \b\b. then", true, capitalT},
        {"an exception's space typed again", "e.g. \b this", true, {}},
        {"an exception's full stop typed again", "e.g.\b. this", true, {}},
        {"a typo taken back", "end. ,\bthen", false, capitalT},
        {"the full stop added after a space", "end \b. then", false, capitalT},
        {"the sentence end taken back", "end. \b\bx then", false, {}},
        {"taken back into the word", "end. \b\b\b\bthen", false, {}},
        {"a question made again", "why? \b\b? so", false, {{QStringLiteral("s"), QStringLiteral(" S")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inserter->replacements.clear();
        type(QStringLiteral("start "));
        type(QString::fromUtf8(c.typed), c.byTheEngine);
        EXPECT_EQ(inserter->replacements, c.expected);
        type(QStringLiteral(" x "));
    }
}

// Where the caret went is unknown after a click or an arrow key: a backspace
// then brings back no sentence end.
TEST_F(TextCorrectionsTest, NoSentenceEndIsBroughtBackAfterTheCaretMoved)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    // Each move is a way the caret can land somewhere unknown: a click, Left, or a
    // Command-modified key.
    const std::pair<const char *, std::function<void()>> moves[] = {
        {"click", [this] { tap->click(); }},
        {"left arrow", [this] { tap->press(FakeKeys::special(FakeKeys::kLeftArrow)); }},
        {"pasted with a shortcut",
         [this] { tap->press(FakeKeys::withCommand(FakeKeys::character(QLatin1Char('v')))); }},
    };
    for (const auto &[name, move] : moves) {
        SCOPED_TRACE(name);
        type(QStringLiteral("start end. 1"));
        move();
        // The backspace takes back the "1" typed after "end. ", which would otherwise bring the
        // sentence end back.
        type(QStringLiteral("\bthen "));
        EXPECT_TRUE(inserter->replacements.isEmpty());
    }
}

TEST_F(TextCorrectionsTest, TheBlacklistComparesWholeWordsExactly)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    // The blacklist entry "E.g." differs in case from the typed "e.g.", so it does not apply and
    // "this" is capitalized.
    CapitalizationBlackListStore::shared().setCapitalizationBlackList({QStringLiteral("E.g.")});
    type(QStringLiteral("start e.g. this"));
    EXPECT_EQ(inserter->replacements, (QList<Replacement>{{QStringLiteral("t"), QStringLiteral(" T")}}));
}

TEST_F(TextCorrectionsTest, CapsLockAfterAPeriodNeedsNoCorrection)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    type(QStringLiteral("start end. "));
    // With caps lock on, the typed "t" needs no correction and no replacement is recorded.
    tap->press(FakeKeys::character(QLatin1Char('t'), ModifierFlag::capsLock));
    EXPECT_TRUE(inserter->replacements.isEmpty());
}

TEST_F(TextCorrectionsTest, TheCorrectedLetterEndsTheWordAndIsNotBuffered)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    type(QStringLiteral("start end. t"));
    // Right after the corrected letter, the monitor's pending abbreviation is empty, so the "t" is
    // not part of the next word.
    EXPECT_EQ(AbbreviationsMonitor::shared().potentialAbbreviationForTesting(), QString());
    type(QStringLiteral("he"));
    // The following letters build a fresh pending abbreviation, "he" rather than "the".
    EXPECT_EQ(AbbreviationsMonitor::shared().potentialAbbreviationForTesting(), QStringLiteral("he"));
}

TEST_F(TextCorrectionsTest, DoubleCapitalsAreReducedOnSpace)
{
    SettingsController::shared().setCorrectDoubleUppercaseLettersEnabled(true);
    struct Case {
        const char *typed;
        QList<Replacement> expected;
    };
    // Only two capitals followed by a lower-case letter and ended by a space are reduced: "TAble "
    // gives ("TAble", "Table "), with the space typed again. Three capitals, no lower-case letter,
    // or Tab or Return as the end give nothing.
    const Case cases[] = {
        {"TAble ", {{QStringLiteral("TAble"), QStringLiteral("Table ")}}},
        {"TABle ", {}},
        {"TABLE ", {}},
        {"Table ", {}},
        {"TA ", {}},
        {"TAble\t", {}},
        {"TAble\r", {}},
        {"ÉTé ", {{QStringLiteral("ÉTé"), QStringLiteral("Été ")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        inserter->replacements.clear();
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(inserter->replacements, c.expected);
        // A Return between rounds ends the word, so each case starts on a fresh word.
        type(QStringLiteral("\r"));
    }
}

TEST_F(TextCorrectionsTest, ADoubleCapitalIsReducedAlsoWithCommandHeldAndNeverExpands)
{
    SettingsController::shared().setCorrectDoubleUppercaseLettersEnabled(true);
    // A snippet with the abbreviation "TAble" is stored, so the test also shows that the
    // correction is not followed by an expansion.
    store->add(QStringLiteral("TAble"));
    type(QStringLiteral("TAble"));
    // Space is pressed with Command held; the correction is still made and nothing is pasted.
    tap->press(FakeKeys::special(FakeKeys::kSpace, ModifierFlag::command));
    EXPECT_EQ(inserter->replacements, (QList<Replacement>{{QStringLiteral("TAble"), QStringLiteral("Table ")}}));
    EXPECT_TRUE(inserter->pastes.isEmpty());
}

TEST_F(TextCorrectionsTest, CorrectionsAreOffByDefault)
{
    // With neither correction setting turned on, both kinds of input are left as typed.
    type(QStringLiteral("start end. then TAble "));
    EXPECT_TRUE(inserter->replacements.isEmpty());
}

TEST(TextCorrectionCharacters, CaseAndWhiteSpaceRules)
{
    using namespace TextCorrections;
    EXPECT_TRUE(isUppercase(QStringLiteral("A")));
    EXPECT_TRUE(isUppercase(QStringLiteral("É")));
    // A letter followed by a combining mark counts by its base letter: "E" plus U+0301 is upper
    // case.
    EXPECT_TRUE(isUppercase(QStringLiteral("E\u0301")));
    EXPECT_FALSE(isUppercase(QStringLiteral("a")));
    EXPECT_FALSE(isUppercase(QStringLiteral("2")));
    EXPECT_FALSE(isUppercase(QStringLiteral(".")));
    EXPECT_TRUE(isLowercase(QStringLiteral("ß")));
    EXPECT_TRUE(isLowercase(QStringLiteral("e\u0301")));
    EXPECT_FALSE(isLowercase(QStringLiteral("2")));
    // Tab, Return, newline and the no-break space U+00A0 all count as white space.
    for (const QString &space : {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\r"), QStringLiteral("\n"),
                                 QString(QChar(0x00A0))})
        EXPECT_TRUE(isWhiteSpace(space));
    EXPECT_FALSE(isWhiteSpace(QStringLiteral("x")));
    // Split keeps a surrogate-pair emoji and a letter with its combining mark as single elements.
    EXPECT_EQ(Characters::split(QStringLiteral("a👍e\u0301")),
              (QStringList{QStringLiteral("a"), QStringLiteral("👍"), QStringLiteral("e\u0301")}));
    // Taking off the last character removes both UTF-16 units of the emoji; an empty string stays
    // empty.
    EXPECT_EQ(Characters::withoutLast(QStringLiteral("a👍")), QStringLiteral("a"));
    EXPECT_EQ(Characters::withoutLast(QString()), QString());
}

} // namespace
