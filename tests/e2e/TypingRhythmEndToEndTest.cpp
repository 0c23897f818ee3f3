// Keys typed around an expansion in the running application, as people type
// them: each key held for a while, the next often pressed before the last is
// released, Shift held across an expansion, on several keyboard layouts and
// at every pace from a hesitant 2 keys/s to 200 keys/s, into Qt and GTK
// fields. The target window must end up with exactly the typed text, each
// abbreviation replaced.
#include "ApplicationTest.h"
#include "KeyStrokes.h"
#include "SpareKeyTyping.h"
#include "support/TextDifference.h"

#include <QProcess>

#include <map>

namespace {

const QList<std::pair<QString, QString>> kSnippets = {
    {QStringLiteral("thx"), QStringLiteral("Thank you")},
    {QStringLiteral("adr"), QStringLiteral("Storgata 1, Oslo")},
    {QStringLiteral("zq"), QStringLiteral("Kind regards")},
};

// The typed text with every abbreviation that a space ends replaced.
QString expandedText(const QString &typed, const QList<std::pair<QString, QString>> &snippets = kSnippets)
{
    QStringList words = typed.split(QLatin1Char(' '));
    // The last word has no space after it: it never expands.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        for (const auto &[abbreviation, text] : snippets) {
            if (words[i] == abbreviation)
                words[i] = text;
        }
    }
    return words.join(QLatin1Char(' '));
}

void setLayout(const QString &layout)
{
    ASSERT_TRUE(setKeyboardLayout(layout));
}

// GTK reads a paste while it goes on handling the keys typed after it; Qt
// waits for the pasted text first. The slow GTK window takes a while over
// each dead key, as a browser does.
enum class Toolkit { qt, gtk, gtkSlowOverDeadKeys };

class TypingRhythmTest : public ApplicationTest
{
protected:
    void TearDown() override
    {
        // A modifier left down by a failed case must not fail the next one too.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Shift_L")});
        setLayout(QStringLiteral("us"));
        ApplicationTest::TearDown();
    }

    // The Qt target holds the user's clipboard; a GTK window, when asked
    // for, is the one typed into.
    void launchOn(const QString &layout, Toolkit toolkit = Toolkit::qt)
    {
        storeSnippets(kSnippets);
        setLayout(layout);
        application.start();
        ASSERT_TRUE(application.waitForLine(kMonitorRuns)) << application.log().toStdString();
        startTarget();
        if (toolkit != Toolkit::qt) {
            const QStringList arguments = toolkit == Toolkit::gtkSlowOverDeadKeys
                ? QStringList{QStringLiteral("--slow-dead-keys")}
                : QStringList{};
            ASSERT_TRUE(gtkTarget.startProgram(QStringLiteral(ZS_GTK_PASTE_TARGET), arguments))
                << "the GTK window never came up";
            ASSERT_TRUE(activate(gtkTarget)) << "the GTK window never became active";
            typedInto = &gtkTarget;
        }
    }

    // Types the text (the test's event loop keeps running, so the target's
    // reports are read as they come) and waits until the target holds what it must.
    void typeAndExpect(const QString &text, int intervalMs, const std::function<int()> &holdMs, const QString &expected,
                       const LayoutKeys &layoutKeys = {})
    {
        QProcess typing;
        typing.start(QStringLiteral("xdotool"), xdotoolChain(strokesFor(text, intervalMs, holdMs, layoutKeys)));
        ASSERT_TRUE(typing.waitForStarted());
        ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 180000));
        ASSERT_EQ(typing.exitCode(), 0) << typing.readAllStandardError().toStdString();
        expectInTarget(text, expected);
    }

    // Waits until the typed text is in the target as it must be.
    void expectInTarget(const QString &text, const QString &expected)
    {
        const bool exact = waitForFirstField(*typedInto, expected, 15000);
        const QString &field = typedInto->fields[0];
        const TextDifference difference = textDifference(expected, field);
        EXPECT_TRUE(exact) << "typed:    \"" << text.toStdString() << "\"\nexpected: \"" << expected.toStdString()
                           << "\"\ntarget:   \"" << field.toStdString() << "\"\n"
                           << difference.missing << " characters missing, " << difference.extra << " extra, "
                           << difference.misplaced << " misplaced\n"
                           << typedInto->firstFieldHistory.join(QStringLiteral("|\n")).toStdString() << "\n"
                           << application.log().toStdString();
        if (exact) {
            // The user's clipboard comes back, and nothing lands after the text.
            expectUserClipboardBack();
            EXPECT_EQ(field, expected);
        }
    }

    PasteTarget gtkTarget;
    PasteTarget *typedInto = &target;
};

struct Rhythm {
    const char *name;
    const char *layout;
    int keysPerSecond;
    int holdMs;
    Toolkit toolkit = Toolkit::qt;
};

void PrintTo(const Rhythm &rhythm, std::ostream *out)
{
    *out << rhythm.name;
}

class AbbreviationRhythmTest : public TypingRhythmTest, public ::testing::WithParamInterface<Rhythm>
{};

// Abbreviations typed straight through one another, a word right after an
// expansion, and capitals whose Shift goes down while the delimiter is held.
TEST_P(AbbreviationRhythmTest, targetHoldsTheTypedTextWithEachAbbreviationReplaced)
{
    const Rhythm &rhythm = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchOn(QString::fromLatin1(rhythm.layout), rhythm.toolkit));
    const QString text = rhythm.keysPerSecond <= 5 ? QStringLiteral("thx ab ")
                                                   : QStringLiteral("ok thx adr zq AND more thx HI there ");
    typeAndExpect(
        text, 1000 / rhythm.keysPerSecond, [&rhythm] { return rhythm.holdMs; }, expandedText(text));
}

const auto rhythmName = [](const ::testing::TestParamInfo<Rhythm> &rhythm) { return std::string(rhythm.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Rhythms, AbbreviationRhythmTest,
    ::testing::Values(Rhythm{"us_2keys_hold250", "us", 2, 250}, Rhythm{"us_5keys_hold200", "us", 5, 200},
                      Rhythm{"fr_5keys_hold200", "fr", 5, 200}, Rhythm{"us_10keys_hold150", "us", 10, 150},
                      Rhythm{"us_25keys_hold100", "us", 25, 100}, Rhythm{"fr_25keys_hold100", "fr", 25, 100},
                      Rhythm{"de_25keys_hold100", "de", 25, 100}, Rhythm{"us_50keys_hold60", "us", 50, 60},
                      Rhythm{"us_100keys_hold120", "us", 100, 120}, Rhythm{"us_150keys_hold30", "us", 150, 30},
                      Rhythm{"de_150keys_hold60", "de", 150, 60}, Rhythm{"us_200keys_hold30", "us", 200, 30},
                      Rhythm{"fr_200keys_hold60", "fr", 200, 60},
                      Rhythm{"gtk_us_5keys_hold200", "us", 5, 200, Toolkit::gtk},
                      Rhythm{"gtk_us_50keys_hold60", "us", 50, 60, Toolkit::gtk},
                      Rhythm{"gtk_us_200keys_hold30", "us", 200, 30, Toolkit::gtk}),
    rhythmName);

// Characters at a level of their key that AltGr (the level-three shift)
// reaches, and dead keys, typed right after expansions.
struct LevelKeysCase {
    const char *name;
    const char *layout;
    int intervalMs;
    int holdMs;
    // The text typed, from kLevelKeyTyping; the layout's own when none.
    const char *typing = nullptr;
    Toolkit toolkit = Toolkit::qt;
};

void PrintTo(const LevelKeysCase &levelKeys, std::ostream *out)
{
    *out << levelKeys.name;
}

struct LayoutTyping {
    QString text;
    LayoutKeys keys;
    // What the target ends with; the text with its abbreviations expanded when empty.
    QString expected = {};
};

const std::map<QString, LayoutTyping> kLevelKeyTyping = {
    {QStringLiteral("de"),
     {QStringLiteral("k1 thx € @ ö thx €@ end"),
      {{QChar(0x20AC), {QStringLiteral("ISO_Level3_Shift+e")}},
       {QLatin1Char('@'), {QStringLiteral("ISO_Level3_Shift+q")}},
       {QChar(0xF6), {QStringLiteral("odiaeresis")}}}}},
    {QStringLiteral("fr"),
     {QStringLiteral("ok thx € @ ù thx €@ end"),
      {{QChar(0x20AC), {QStringLiteral("ISO_Level3_Shift+e")}},
       {QLatin1Char('@'), {QStringLiteral("ISO_Level3_Shift+agrave")}},
       {QChar(0xF9), {QStringLiteral("ugrave")}}}}},
    // Dead keys and their letters right after an expansion. The circumflex
    // is the key left of 1 (key code 49): xdotool would find it first as
    // AltGr+Ä and leave AltGr down until the key's release.
    {QStringLiteral("de dead keys"),
     {QStringLiteral("k1 thx ê end thx âe thx ô ok"),
      {{QChar(0xEA), {QStringLiteral("49"), QStringLiteral("e")}},
       {QChar(0xE2), {QStringLiteral("49"), QStringLiteral("a")}},
       {QChar(0xF4), {QStringLiteral("49"), QStringLiteral("o")}}}}},
    // A dead key typed again while the user types on, into a window that
    // takes its time over it: the keys after it are letters that compose
    // with no circumflex.
    {QStringLiteral("de dead key typed on"),
     {QStringLiteral("k1 thx âe kbd mrt pfft blnk ok"), {{QChar(0xE2), {QStringLiteral("49"), QStringLiteral("a")}}}}},
    // The dead key pressed a millisecond after the delimiter, before the
    // keys are held: it waits in the window when the abbreviation is deleted.
    {QStringLiteral("de dead key with its delimiter"),
     {QStringLiteral("k1 thxâe ok thxôk end"),
      {{QChar(0xE2), {QStringLiteral("space+49"), QStringLiteral("a")}},
       {QChar(0xF4), {QStringLiteral("space+49"), QStringLiteral("o")}}},
      QStringLiteral("k1 Thank you âe ok Thank you ôk end")}},
};

class LevelKeysRhythmTest : public TypingRhythmTest, public ::testing::WithParamInterface<LevelKeysCase>
{};

// The keys typed on while the snippet goes in come out as typed: with their
// AltGr, and dead keys composed with their letters in their place.
TEST_P(LevelKeysRhythmTest, keysTypedWithAltGrAfterAnExpansionComeOutAsTyped)
{
    const LevelKeysCase &levelKeys = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchOn(QString::fromLatin1(levelKeys.layout), levelKeys.toolkit));
    const LayoutTyping &typing
        = kLevelKeyTyping.at(QString::fromLatin1(levelKeys.typing ? levelKeys.typing : levelKeys.layout));
    typeAndExpect(
        typing.text, levelKeys.intervalMs, [&levelKeys] { return levelKeys.holdMs; },
        typing.expected.isEmpty() ? expandedText(typing.text) : typing.expected, typing.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, LevelKeysRhythmTest,
    ::testing::Values(LevelKeysCase{"de_30ms_hold50", "de", 30, 50}, LevelKeysCase{"de_60ms_hold80", "de", 60, 80},
                      LevelKeysCase{"de_120ms_hold100", "de", 120, 100}, LevelKeysCase{"fr_30ms_hold50", "fr", 30, 50},
                      LevelKeysCase{"fr_60ms_hold80", "fr", 60, 80}, LevelKeysCase{"fr_120ms_hold100", "fr", 120, 100},
                      LevelKeysCase{"de_deadkeys_30ms_hold50", "de", 30, 50, "de dead keys"},
                      LevelKeysCase{"de_deadkeys_60ms_hold80", "de", 60, 80, "de dead keys"},
                      LevelKeysCase{"de_deadkeys_120ms_hold100", "de", 120, 100, "de dead keys"},
                      LevelKeysCase{"de_deadkey_typed_on_slow_gtk_30ms_hold50", "de", 30, 50, "de dead key typed on",
                                    Toolkit::gtkSlowOverDeadKeys},
                      LevelKeysCase{"de_deadkey_typed_on_slow_gtk_60ms_hold80", "de", 60, 80, "de dead key typed on",
                                    Toolkit::gtkSlowOverDeadKeys},
                      LevelKeysCase{"de_deadkey_with_delimiter_gtk_60ms_hold80", "de", 60, 80,
                                    "de dead key with its delimiter", Toolkit::gtk},
                      LevelKeysCase{"de_deadkey_with_delimiter_gtk_120ms_hold100", "de", 120, 100,
                                    "de dead key with its delimiter", Toolkit::gtk},
                      LevelKeysCase{"de_deadkey_with_delimiter_60ms_hold80", "de", 60, 80,
                                    "de dead key with its delimiter"}),
    [](const ::testing::TestParamInfo<LevelKeysCase> &levelKeys) { return std::string(levelKeys.param.name); });

// Characters the layout lacks, typed by a program that maps each on a spare
// key for its press and maps the key back once the target has it (as xdotool
// type does, without its haste), right after expansions and in an abbreviation.
struct SpareKeyCase {
    const char *name;
    const char *layout;
    int intervalMs;
};

void PrintTo(const SpareKeyCase &spareKey, std::ostream *out)
{
    *out << spareKey.name;
}

struct SpareKeyTyping {
    QString text;
    std::pair<QString, QString> snippet;
};

// On German the circumflex and the grave accent are dead keys only; the US
// layout has no euro sign, umlauts nor sharp s.
const std::map<QString, SpareKeyTyping> kSpareKeyTyping = {
    {QStringLiteral("de"),
     {QStringLiteral("k1 ^a thx ^x `y thx ^^ q^ end"), {QStringLiteral("q^"), QStringLiteral("caret")}}},
    {QStringLiteral("us"),
     {QStringLiteral("k1 \u20aca thx \u20acx \u00e4y thx \u00df\u00df q\u20ac end"),
      {QStringLiteral("q\u20ac"), QStringLiteral("euro")}}},
};

class SpareKeyRhythmTest : public TypingRhythmTest, public ::testing::WithParamInterface<SpareKeyCase>
{};

TEST_P(SpareKeyRhythmTest, charactersTypedOnASpareKeyAfterAnExpansionComeOutAsTyped)
{
    const SpareKeyCase &spareKey = GetParam();
    const SpareKeyTyping &typing = kSpareKeyTyping.at(QString::fromLatin1(spareKey.layout));
    storeSnippets({typing.snippet});
    ASSERT_NO_FATAL_FAILURE(launchOn(QString::fromLatin1(spareKey.layout)));
    // The typing starts at once: the focus must be in the target by then.
    ASSERT_TRUE(waitUntil([this] { return lettersReachTheActiveWindowOf(target.processId); }, 10000));
    ASSERT_TRUE(typeWithSpareKeys(typing.text, spareKey.intervalMs));
    expectInTarget(typing.text, expandedText(typing.text, kSnippets + QList{typing.snippet}));
}

INSTANTIATE_TEST_SUITE_P(Rhythms, SpareKeyRhythmTest,
                         ::testing::Values(SpareKeyCase{"de_15ms", "de", 15}, SpareKeyCase{"de_30ms", "de", 30},
                                           SpareKeyCase{"de_120ms", "de", 120}, SpareKeyCase{"us_15ms", "us", 15},
                                           SpareKeyCase{"us_30ms", "us", 30}, SpareKeyCase{"us_120ms", "us", 120}),
                         [](const ::testing::TestParamInfo<SpareKeyCase> &spareKey) {
                             return std::string(spareKey.param.name);
                         });

class ReturnRhythmTest : public TypingRhythmTest, public ::testing::WithParamInterface<Rhythm>
{};

// A Return typed on before the snippet is in, into a field that takes it as a
// line break: the user's lines stay whole and in their order, the snippet in
// its place, nothing lost or typed twice.
TEST_P(ReturnRhythmTest, keysTypedOnThroughAReturnStayInTheirLines)
{
    const Rhythm &rhythm = GetParam();
    storeSnippets(kSnippets);
    setLayout(QString::fromLatin1(rhythm.layout));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(startTarget({QStringLiteral("--multi-line")}));
    const QString text = QStringLiteral("B1 thx end\nC1 more");
    const QString expected = expandedText(text);
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 xdotoolChain(strokesFor(text, 1000 / rhythm.keysPerSecond, [&rhythm] { return rhythm.holdMs; })));
    ASSERT_TRUE(typing.waitForStarted());
    ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));
    const bool exact = waitUntil([&] { return target.fields[0] == expected; }, 15000);
    const TextDifference difference = textDifference(expected, target.fields[0]);
    EXPECT_TRUE(exact) << "target: \"" << target.fields[0].toStdString() << "\"\n"
                       << difference.missing << " characters missing, " << difference.extra << " extra, "
                       << difference.misplaced << " misplaced\n"
                       << application.log().toStdString();
    expectUserClipboardBack();
}

INSTANTIATE_TEST_SUITE_P(Rhythms, ReturnRhythmTest,
                         ::testing::Values(Rhythm{"us_100keys_hold30", "us", 100, 30},
                                           Rhythm{"us_33keys_hold60", "us", 33, 60},
                                           Rhythm{"us_22keys_hold70", "us", 22, 70},
                                           Rhythm{"us_16keys_hold80", "us", 16, 80}),
                         rhythmName);

class SentenceRhythmTest : public TypingRhythmTest, public ::testing::WithParamInterface<Rhythm>
{};

// The correction deletes the letter it capitalises and pastes it back: keys
// typed meanwhile must neither be lost nor come before it.
TEST_P(SentenceRhythmTest, sentenceCorrectionLosesNoKey)
{
    const Rhythm &rhythm = GetParam();
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    ASSERT_NO_FATAL_FAILURE(launchOn(QString::fromLatin1(rhythm.layout), rhythm.toolkit));
    typeAndExpect(
        QStringLiteral("the end. then more. so on "), 1000 / rhythm.keysPerSecond, [&rhythm] { return rhythm.holdMs; },
        QStringLiteral("the end. Then more. So on "));
}

// Both corrections at once: the second follows the first within a few keys.
TEST_P(SentenceRhythmTest, sentenceAndDoubleCapitalCorrectionsLoseNoKey)
{
    const Rhythm &rhythm = GetParam();
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    SettingsController::shared().setCorrectDoubleUppercaseLettersEnabled(true);
    ASSERT_NO_FATAL_FAILURE(launchOn(QString::fromLatin1(rhythm.layout), rhythm.toolkit));
    typeAndExpect(
        QStringLiteral("ok. this is fine. THis one. "), 1000 / rhythm.keysPerSecond,
        [&rhythm] { return rhythm.holdMs; }, QStringLiteral("ok. This is fine. This one. "));
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, SentenceRhythmTest,
    ::testing::Values(Rhythm{"us_10keys_hold100", "us", 10, 100}, Rhythm{"us_25keys_hold80", "us", 25, 80},
                      Rhythm{"de_25keys_hold80", "de", 25, 80}, Rhythm{"us_50keys_hold60", "us", 50, 60},
                      Rhythm{"us_80keys_hold50", "us", 80, 50}, Rhythm{"us_200keys_hold30", "us", 200, 30},
                      Rhythm{"gtk_us_10keys_hold100", "us", 10, 100, Toolkit::gtk},
                      Rhythm{"gtk_us_50keys_hold60", "us", 50, 60, Toolkit::gtk},
                      Rhythm{"gtk_us_80keys_hold50", "us", 80, 50, Toolkit::gtk},
                      Rhythm{"gtk_us_200keys_hold30", "us", 200, 30, Toolkit::gtk}),
    rhythmName);

// A first start under the C locale, which names no language: the exception
// list is the English one, not an empty one kept for good.
TEST_F(TypingRhythmTest, exceptionListOfAFirstStartUnderTheCLocaleIsEnglish)
{
    SettingsController::shared().setBeginNewSentencesWithUppercase(true);
    const QByteArray language = qgetenv("LANGUAGE");
    const QByteArray all = qgetenv("LC_ALL");
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C");
    launchOn(QStringLiteral("us"));
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("LC_ALL", all);
    restore("LANGUAGE", language);
    ASSERT_FALSE(HasFatalFailure());
    typeAndExpect(
        QStringLiteral("see e.g. this. and "), 100, [] { return 60; }, QStringLiteral("see e.g. this. And "));
}

} // namespace
