/*
 * Tests the settings pane's abbreviation example model, which types an abbreviation one step at a
 * time on real timers and then shows its expansion. Each test first picks the trigger settings,
 * then calls setExamplePair to start a cycle, and reads the lines shown through exampleOutput.
 * linesUntil records every distinct line emitted through the changed signal until the expected
 * last line appears. It also notes whether that last line was shown with the expansion effect.
 */
#include "settings/AbbreviationExampleModel.h"

#include "SettingsTestSupport.h"
#include "store/SettingsEnums.h"

#include <QElapsedTimer>

namespace {

// The demonstration runs on real timers; each step is awaited, not slept for.
class AbbreviationExampleModelTest : public SettingsPaneTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, then expansion within a word is turned off; only the
        // end-of-word test turns it back on.
        SettingsPaneTest::SetUp();
        settings().setExpandAbbreviationWithinWord(false);
    }
    void useDelimiter(qint64 delimiters, bool removeTrigger)
    {
        // `delimiters` is a bit mask: the several-delimiters test passes space, tab and return
        // OR-ed together.
        settings().setAbbreviationsTriggerType(AbbreviationTriggerType::delimiterKey);
        LegacySettingsController::shared().setAbbreviationDelimiterKey(delimiters);
        settings().setRemoveTriggerKey(removeTrigger);
    }
    // The lines the model shows until it shows `last`, in order.
    QStringList linesUntil(const QString &last, int timeoutMs = 8000)
    {
        // Seeded with the line already shown, and only a line differing from the last one is
        // appended, so repeated changed signals for the same text add nothing.
        QStringList lines{model.exampleOutput()};
        highlightedLast = false;
        QObject::connect(&model, &AbbreviationExampleModel::changed, &model, [&] {
            if (lines.last() != model.exampleOutput())
                lines << model.exampleOutput();
            // Only the expected last line shown with the effect on sets this flag; an earlier
            // highlighted line does not.
            if (model.exampleOutput() == last && model.showExpansionEffect())
                highlightedLast = true;
        });
        EXPECT_TRUE(waitUntil([&] { return lines.last() == last; }, timeoutMs)) << lines.join(u'|').toStdString();
        // The handler captures the local `lines` by reference, so it must be dropped before
        // returning; otherwise a later call, as in the settings loop, would keep a handler writing
        // into a dead list.
        QObject::disconnect(&model, &AbbreviationExampleModel::changed, &model, nullptr);
        return lines;
    }
    AbbreviationExampleModel model;
    // The last line was drawn highlighted.
    bool highlightedLast = false;
};

TEST_F(AbbreviationExampleModelTest, TheDelimiterCycleTypesTheGlyphAndKeepsIt)
{
    useDelimiter(DelimiterKeys::space, false);
    QElapsedTimer clock;
    clock.start();
    model.setExamplePair(false);
    EXPECT_EQ(model.exampleOutput(), QStringLiteral("t"));
    const QStringList lines = linesUntil(QStringLiteral("Thank you!\u2423"));
    // Five lines mean four timed steps after the first "t", which bounds the elapsed time below;
    // 50 ms allows for timer slack.
    EXPECT_EQ(lines, (QStringList{"t", "th", "thx", "thx\u2423", "Thank you!\u2423"}));
    EXPECT_GE(clock.elapsed(), 4 * AbbreviationExampleModel::kStepMs - 50);
    EXPECT_TRUE(highlightedLast);
    // The highlight ends on its own while the expanded line stays as it was.
    EXPECT_TRUE(waitUntil([&] { return !model.showExpansionEffect(); }));
    EXPECT_EQ(model.exampleOutput(), QStringLiteral("Thank you!\u2423"));
}

TEST_F(AbbreviationExampleModelTest, TheCycleFollowsTheTriggerSettings)
{
    struct Case {
        AbbreviationTriggerType trigger;
        bool removeTrigger;
        qint64 delimiters;
        QStringList lines;
    };
    // With lastSymbol no delimiter step is shown, and with removeTrigger the expansion drops the
    // glyph that was typed.
    const Case cases[] = {
        {AbbreviationTriggerType::lastSymbol, false, DelimiterKeys::space, {"t", "th", "thx", "Thank you!"}},
        {AbbreviationTriggerType::delimiterKey,
         true,
         DelimiterKeys::space,
         {"t", "th", "thx", "thx\u2423", "Thank you!"}},
        {AbbreviationTriggerType::delimiterKey,
         false,
         DelimiterKeys::tab,
         {"t", "th", "thx", "thx\u21E5", "Thank you!\u21E5"}},
        {AbbreviationTriggerType::delimiterKey, false, 524288, {"t", "th", "thx", "thx?", "Thank you!?"}},
    };
    for (const Case &c : cases) {
        settings().setAbbreviationsTriggerType(c.trigger);
        settings().setRemoveTriggerKey(c.removeTrigger);
        LegacySettingsController::shared().setAbbreviationDelimiterKey(c.delimiters);
        // Each call restarts the cycle, so every case begins again from "t".
        model.setExamplePair(false);
        EXPECT_EQ(linesUntil(c.lines.last()), c.lines);
    }
}

TEST_F(AbbreviationExampleModelTest, AtTheEndOfAWordANameStandsBeforeTheAbbreviation)
{
    settings().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    settings().setExpandAbbreviationWithinWord(true);
    model.setExamplePair(true);
    EXPECT_EQ(model.exampleOutput(), QStringLiteral("a"));
    EXPECT_TRUE(model.displayedExampleAbbreviation().endsWith(model.exampleAbbreviation()));
    EXPECT_TRUE(model.exampleSnippetText().startsWith(QLatin1Char('@')));
    // The line just before the expansion must be the whole displayed abbreviation, prefix
    // included; this cycle gets ten seconds instead of eight.
    const QStringList lines = linesUntil(model.displayedExampleSnippetText(), 10000);
    EXPECT_EQ(lines.at(lines.size() - 2), model.displayedExampleAbbreviation());
}

TEST_F(AbbreviationExampleModelTest, ANewPairRestartsAtOnceAndStoppingFreezesTheLine)
{
    useDelimiter(DelimiterKeys::space, false);
    model.setExamplePair(false);
    ASSERT_TRUE(waitUntil([&] { return model.exampleOutput() == QStringLiteral("th"); }));
    // A second pair mid-cycle resets the line to "t" at once, before any timer fires.
    model.setExamplePair(false);
    EXPECT_EQ(model.exampleOutput(), QStringLiteral("t"));
    ASSERT_TRUE(waitUntil([&] { return model.exampleOutput() == QStringLiteral("th"); }));

    model.stopExampleDemo();
    EXPECT_FALSE(model.demoIsRunning());
    // A stopped demonstration announces nothing: three of its steps' time
    // give a step that was not stopped the chance to show.
    QTest::qWait(3 * AbbreviationExampleModel::kStepMs);
    EXPECT_EQ(model.exampleOutput(), QStringLiteral("th"));
}

TEST_F(AbbreviationExampleModelTest, WithSeveralDelimitersTheCycleEndsWithTheGlyphItTyped)
{
    useDelimiter(DelimiterKeys::space | DelimiterKeys::tab | DelimiterKeys::returnKey, false);
    const QStringList glyphs{QStringLiteral("\u2423"), QStringLiteral("\u21E5"), QStringLiteral("\u21B5")};
    for (int cycle = 0; cycle < 2; ++cycle) {
        model.setExamplePair(false);
        // Four characters means "thx" plus the one delimiter glyph this cycle chose.
        ASSERT_TRUE(waitUntil([&] { return model.exampleOutput().size() == 4; }));
        const QString glyph = model.exampleOutput().right(1);
        EXPECT_TRUE(glyphs.contains(glyph));
        ASSERT_TRUE(waitUntil([&] { return model.exampleOutput().startsWith(QStringLiteral("Thank")); }));
        // The expansion must end with the same glyph that was typed; two cycles check this holds
        // each time.
        EXPECT_EQ(model.exampleOutput(), QStringLiteral("Thank you!") + glyph);
    }
}

TEST_F(AbbreviationExampleModelTest, NoStoredDelimiterGivesTheSpaceGlyph)
{
    // A stored delimiter of 0 has no bits set, and the trigger character falls back to the space
    // glyph.
    SettingsController::standardDefaults().setValue(QStringLiteral("AbbreviationDelimiterKey"), 0);
    EXPECT_EQ(AbbreviationExampleModel::exampleTriggerCharacter(), QStringLiteral("\u2423"));
}

} // namespace
