/*
 * Tests the text-correction pane: how the auto-paste setting enables its toggles and shows its
 * warning, which keys the toggles write, and how blacklist terms are added, highlighted, removed
 * and filled in from per-language defaults. Only the double-capitals and sentence toggles start
 * off. The blacklist group appears only when sentence capitalization is on. The fixture turns
 * abbreviations and auto paste on and seeds two terms before each test.
 */
#include "settings/TextCorrectionSettingsView.h"

#include "SettingsTestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

class TextCorrectionSettingsViewTest : public SettingsPaneTest
{
protected:
    void SetUp() override
    {
        SettingsPaneTest::SetUp();
        group().setValue(QStringLiteral("AbbreviationsEnabled"), true);
        standard().setValue(QStringLiteral("AutoPasteEnabled"), true);
        // Two known terms give the tag and store checks a fixed starting list.
        CapitalizationBlackListStore::shared().setCapitalizationBlackList({QStringLiteral("e.g."), QStringLiteral("etc.")});
    }
    static QStringList blackList() { return CapitalizationBlackListStore::shared().capitalizationBlackList(); }
    // Whether the key-value store's file holds the term.
    static bool storeMentions(const QString &term)
    {
        // Reads the blacklist store's own file, so this checks what was written to disk rather
        // than what is in memory.
        QFile file(CapitalizationBlackListStore::keyValueStorePath());
        // False when the file cannot be opened. The term is matched as raw UTF-8 bytes anywhere in
        // the file.
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(term.toUtf8());
    }
    static QStringList tagTerms(const TextCorrectionSettingsView &view)
    {
        // Terms in the order the pane shows its tags.
        QStringList terms;
        for (BlackListItemView *tag : view.tags())
            terms << tag->term();
        return terms;
    }
};

TEST_F(TextCorrectionSettingsViewTest, WithoutAutoPasteTheWarningShowsAndTheTogglesAreDisabled)
{
    group().setValue(QStringLiteral("CorrectDoubleUppercasLettersEnabled"), true);
    // With auto paste off, the toggles are disabled but still show their stored values, as the
    // checked double-capitals toggle shows.
    standard().setValue(QStringLiteral("AutoPasteEnabled"), false);
    auto &view = open<TextCorrectionSettingsView>();
    EXPECT_TRUE(view.warning()->isVisible());
    EXPECT_FALSE(view.doubleCapitalsToggle()->isEnabled());
    EXPECT_FALSE(view.sentencesToggle()->isEnabled());
    EXPECT_TRUE(view.doubleCapitalsToggle()->isChecked());

    // The pane follows the default while it is open; it updates without being reopened.
    standard().setValue(QStringLiteral("AutoPasteEnabled"), true);
    EXPECT_FALSE(view.warning()->isVisible());
    EXPECT_TRUE(view.sentencesToggle()->isEnabled());
}

TEST_F(TextCorrectionSettingsViewTest, TogglesWriteTheSharedSuite)
{
    auto &view = open<TextCorrectionSettingsView>();
    // The sentence toggle starts off here, so the blacklist group is hidden until it is clicked.
    EXPECT_FALSE(view.blackListGroup()->isVisible());
    view.doubleCapitalsToggle()->click();
    EXPECT_EQ(group().boolValue(QStringLiteral("CorrectDoubleUppercasLettersEnabled")), true);
    view.sentencesToggle()->click();
    EXPECT_EQ(group().boolValue(QStringLiteral("BeginNewScentencesWithUppercase")), true);
    EXPECT_TRUE(view.blackListGroup()->isVisible());
    EXPECT_EQ(tagTerms(view), (QStringList{"e.g.", "etc."}));
    QStringList texts;
    for (const QLabel *label : view.findChildren<QLabel *>())
        texts << label->text();
    // On failure, every label text is printed, joined by '|', to show what the pane did contain.
    EXPECT_TRUE(texts.contains(QStringLiteral("Automatically capitalizes the first word of new sentences.")))
        << texts.join('|').toStdString();
}

TEST_F(TextCorrectionSettingsViewTest, TheAddButtonTakesOnlyATermEndingWithAPeriod)
{
    struct Case {
        const char *term;
        bool allowed;
    };
    // A term needs a trailing period and something before it. A lone "." is refused but " ."
    // passes, and whitespace alone is refused.
    const Case cases[] = {{"etc", false}, {"etc.", true}, {".", false}, {" .", true}, {"  ", false}, {"Nr.", true}};
    for (const Case &c : cases)
        EXPECT_EQ(TextCorrectionSettingsView::canAddTerm(QString::fromUtf8(c.term)), c.allowed) << c.term;

    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    auto &view = open<TextCorrectionSettingsView>();
    QTest::keyClicks(view.newTermField(), QStringLiteral("etc"));
    EXPECT_FALSE(view.addButton()->isEnabled());
    // Return adds the typed term even though the button is disabled for "etc", and clears the
    // field.
    QTest::keyClick(view.newTermField(), Qt::Key_Return);
    EXPECT_TRUE(blackList().contains(QStringLiteral("etc")));
    EXPECT_TRUE(view.newTermField()->text().isEmpty());

    QTest::keyClicks(view.newTermField(), QStringLiteral("approx."));
    ASSERT_TRUE(view.addButton()->isEnabled());
    view.addButton()->click();
    EXPECT_TRUE(blackList().contains(QStringLiteral("approx.")));
    // The tags catch up with the list later, so the test waits for them rather than checking at
    // once.
    EXPECT_TRUE(waitUntil([&] { return tagTerms(view).contains(QStringLiteral("approx.")); }));
    EXPECT_TRUE(storeMentions(QStringLiteral("approx.")));
}

TEST_F(TextCorrectionSettingsViewTest, ATermAlreadyListedLightsItsTagUp)
{
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    auto &view = open<TextCorrectionSettingsView>();
    // Typing a term that is already listed highlights only the tags with exactly that term.
    QTest::keyClicks(view.newTermField(), QStringLiteral("etc."));
    for (BlackListItemView *tag : view.tags())
        EXPECT_EQ(tag->isHighlighted(), tag->term() == QStringLiteral("etc.")) << tag->term().toStdString();
}

TEST_F(TextCorrectionSettingsViewTest, ClickingATagRemovesTheFirstEqualEntry)
{
    // "z.B." appears twice so the test can show that one click removes a single entry.
    CapitalizationBlackListStore::shared().setCapitalizationBlackList(
        {QStringLiteral("z.B."), QStringLiteral("etc."), QStringLiteral("z.B.")});
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    auto &view = open<TextCorrectionSettingsView>();
    view.tags().first()->click();
    // Only the first "z.B." is removed; the later duplicate stays in place after "etc.".
    EXPECT_EQ(blackList(), (QStringList{"etc.", "z.B."}));
    EXPECT_TRUE(waitUntil([&] { return tagTerms(view) == QStringList{"etc.", "z.B."}; }));
}

TEST_F(TextCorrectionSettingsViewTest, TheDefaultsMenuAddsALanguageOnce)
{
    // An empty list means every term counted afterwards came from the menu.
    CapitalizationBlackListStore::shared().setCapitalizationBlackList({});
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    auto &view = open<TextCorrectionSettingsView>();
    const QList<QAction *> items = view.defaultsMenuButton()->menu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Common English Abbreviations"));
    // Index 2 is the German entry in the menu's order; triggering it twice must not add any term
    // twice.
    items[2]->trigger();
    items[2]->trigger();
    const QStringList german = CapitalizationBlackListStore::defaultBlackList(QStringLiteral("de"));
    ASSERT_FALSE(german.isEmpty());
    for (const QString &term : german)
        EXPECT_EQ(blackList().count(term), 1) << term.toStdString();
}

// An entry is wholly in the language of the application's texts: a German
// or French session without a translation reads English names, never
// "Common Englisch Abbreviations".
TEST_F(TextCorrectionSettingsViewTest, TheDefaultsMenuNamesTheLanguagesInTheLanguageOfItsText)
{
    group().setValue(QStringLiteral("BeginNewScentencesWithUppercase"), true);
    // The session locale is saved so it can be restored as soon as the pane is built; only
    // construction sees German or French.
    const QLocale before;
    for (const QLocale::Language session : {QLocale::German, QLocale::French}) {
        QLocale::setDefault(QLocale(session));
        auto &view = open<TextCorrectionSettingsView>();
        QLocale::setDefault(before);
        QStringList titles;
        for (const QAction *item : view.defaultsMenuButton()->menu()->actions())
            titles << item->text();
        // Both sessions expect the same English titles in this alphabetical order.
        EXPECT_EQ(titles,
                  (QStringList{"Common English Abbreviations", "Common French Abbreviations",
                               "Common German Abbreviations", "Common Italian Abbreviations",
                               "Common Spanish Abbreviations"}));
        // The window is closed before the next session's `open` replaces the pane.
        view.close();
    }
}

TEST_F(TextCorrectionSettingsViewTest, AHiddenListIsNotWrittenBack)
{
    auto &view = open<TextCorrectionSettingsView>();
    ASSERT_FALSE(view.blackListGroup()->isVisible());
    // While the blacklist group is hidden, a change to the list must not reach the store file.
    CapitalizationBlackListStore::shared().setCapitalizationBlackList({QStringLiteral("only.")});
    EXPECT_FALSE(storeMentions(QStringLiteral("only.")));
}

} // namespace
