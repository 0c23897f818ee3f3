/*
 * Tests of the shared TextEditorViewModel's formatting commands. Each test builds a rich text
 * document from runs of text and format and shows it as a snippet. It then selects a range with
 * moveCaret, calls a model command, and reads each character's format back from the view's
 * document through `at`. The model is one shared instance, so TearDown resets it after every test.
 * Where a format bar is built over the same model, its buttons are checked after refreshState.
 * Tests that need particular installed fonts skip themselves when none fit.
 */
#include "EditorTestSupport.h"
#include "editor/SnippetTextStyleFormatEditorBar.h"
#include "editor/TextEditorViewModel.h"

#include <QActionGroup>
#include <QFontDatabase>
#include <QMenu>
#include <QTextList>
#include <QToolButton>

namespace {

// A field placeholder. Appended after "cd" in the first test, it starts at position 4 of the text,
// and the view draws it as a chip.
const QString kField = QStringLiteral("%textfield:name=Customer:default=:textfield%");

class FormattingTest : public EditorTest
{
protected:
    void TearDown() override
    {
        // TextEditorViewModel::shared() hands every test the same model, so state one test leaves
        // in it is cleared here before the base fixture tears down.
        TextEditorViewModel::resetForTesting();
        EditorTest::TearDown();
    }

    Snippet *showFormatted(const QList<std::pair<QString, QTextCharFormat>> &runs)
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        // Runs are inserted in order, each with its own format, so run boundaries become
        // positions: {"ab", bold}, {"cd", {}} gives bold at 0–1 and the default at 2–3.
        for (const auto &[text, format] : runs)
            cursor.insertText(text, format);
        Snippet *snippet = formattedSnippet(document);
        show(snippet);
        return snippet;
    }
    // Reads from the view's document, the one the model edits, not from the snippet's stored text.
    QTextCharFormat at(int position) { return ChipText::formatOfCharacter(*view().document(), position); }
};

TEST_F(FormattingTest, TogglesDecideFromTheFirstSelectedCharacterAndSave)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    Snippet *snippet = showFormatted({{QStringLiteral("ab"), bold}, {QStringLiteral("cd") + kField, {}}});
    TextEditorViewModel &model = TextEditorViewModel::shared();
    // Selects positions 0 to 5: "ab" (bold), "cd" and the start of the chip.
    moveCaret(5, 0);
    // The first selected character, "a", is bold, so this toggle takes bold from the whole
    // selection, "ab" included.
    model.toggleFontTrait(FontTrait::bold);
    EXPECT_NE(at(0).fontWeight(), QFont::Bold);
    EXPECT_NE(at(3).fontWeight(), QFont::Bold);
    // Now "a" is not bold, so the same toggle makes every selected character bold.
    model.toggleFontTrait(FontTrait::bold);
    EXPECT_EQ(at(3).fontWeight(), QFont::Bold);
    // The chip in the selection is drawn with the new formatting, and the stored text keeps it.
    EXPECT_EQ(ChipText::chipsIn(*view().document()).first()->attributes().fontWeight(), QFont::Bold);
    // The stored text is updated later, hence the wait. There the field stays as its placeholder
    // text, so position 6 lies inside kField, which starts at 4.
    EXPECT_TRUE(waitUntil([&] {
        const QTextDocument *stored = snippet->attributedStringText();
        return stored->toPlainText() == QStringLiteral("abcd") + kField
            && ChipText::formatOfCharacter(*stored, 6).fontWeight() == QFont::Bold;
    }));
    // After a change the next selection notice is swallowed.
    EXPECT_TRUE(model.didJustChangeAttributes());
    // Reading the attributes once clears the just-changed flag.
    model.updateTextAttributes();
    EXPECT_FALSE(model.didJustChangeAttributes());
}

TEST_F(FormattingTest, UnderlineAndStrikethroughFollowTheirRules)
{
    QTextCharFormat doubleUnderline;
    // A dashed underline is not the single style, so the first toggle below replaces it with a
    // single underline rather than removing it.
    doubleUnderline.setUnderlineStyle(QTextCharFormat::DashUnderline);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    showFormatted(
        {{QStringLiteral("ab"), doubleUnderline}, {QStringLiteral("cd"), struck}, {QStringLiteral("ef"), {}}});
    TextEditorViewModel &model = TextEditorViewModel::shared();
    moveCaret(2, 0);
    model.toggleUnderline();
    EXPECT_EQ(at(0).underlineStyle(), QTextCharFormat::SingleUnderline);
    model.toggleUnderline();
    EXPECT_EQ(at(0).underlineStyle(), QTextCharFormat::NoUnderline);
    // Selects "cdef". Because "c" is struck, the toggle clears strikethrough from all four
    // characters, so "e" stays unstruck.
    moveCaret(6, 2);
    model.toggleStrikethrough();
    EXPECT_FALSE(at(2).fontStrikeOut());
    EXPECT_FALSE(at(4).fontStrikeOut());
    // Selects "ef", now unstruck, so the toggle strikes it.
    moveCaret(6, 4);
    model.toggleStrikethrough();
    EXPECT_TRUE(at(5).fontStrikeOut());
}

TEST_F(FormattingTest, SizeAlignmentTypefaceColourLinkAndList)
{
    QTextCharFormat small;
    small.setFontPointSize(12);
    QTextCharFormat large;
    large.setFontPointSize(18);
    showFormatted({{QStringLiteral("ab"), small}, {QStringLiteral("cd"), large}});
    TextEditorViewModel &model = TextEditorViewModel::shared();
    moveCaret(4, 0);
    // One size over runs of 12 and 18 points sets both runs to 14.
    model.setFontSize(14);
    EXPECT_EQ(at(0).fontPointSize(), 14);
    EXPECT_EQ(at(3).fontPointSize(), 14);
    model.setTextAlignment(Qt::AlignHCenter);
    // Alignment belongs to the block, not to characters, and only its horizontal bits are
    // compared.
    EXPECT_EQ(view().document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    model.applyTextColor(Qt::red);
    EXPECT_EQ(at(1).foreground().color(), QColor(Qt::red));
    model.setLink(QStringLiteral("https://example.org"));
    EXPECT_EQ(at(1).anchorHref(), QStringLiteral("https://example.org"));
    EXPECT_TRUE(model.hasLink());
    model.setListStyle(QTextListFormat::ListDisc);
    EXPECT_NE(view().textCursor().currentList(), nullptr);

    // A typeface keeps each run's size.
    const QList<FontFamily> &families = model.fontFamilies();
    // Takes the first listed family with more than one face. Without one, the rest of the test is
    // skipped.
    const auto family
        = std::find_if(families.begin(), families.end(), [](const FontFamily &f) { return f.fontStyles.size() > 1; });
    if (family == families.end())
        GTEST_SKIP() << "no font family with several typefaces here";
    // Rebuilds the mixed sizes: 12 everywhere, then 18 on "cd" (positions 2–3). The family change
    // below can then be checked against two different sizes.
    model.setFontSize(12);
    moveCaret(4, 2);
    model.setFontSize(18);
    moveCaret(4, 0);
    model.selectFontFamily(*family);
    EXPECT_EQ(at(0).font().family(), family->postScriptName);
    EXPECT_EQ(at(0).fontPointSize(), 12);
    EXPECT_EQ(at(3).fontPointSize(), 18);
}

TEST_F(FormattingTest, TheBarShowsTheStateOfTheSelection)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(21);
    showFormatted({{QStringLiteral("bold"), bold}, {QStringLiteral(" plain"), {}}});
    TextEditorViewModel &model = TextEditorViewModel::shared();
    // The bar is built over the same model and shows the state that refreshState sets.
    SnippetTextStyleFormatEditorBar bar(model);
    moveCaret(2, 0);
    // The selection "bo" lies inside the bold run of 21 points.
    model.refreshState(model.currentAttributes());
    EXPECT_TRUE(bar.boldButton()->isChecked());
    EXPECT_EQ(model.fontSize(), 21);
    // A font that names no listed family (the system font): no family, no typefaces, no bold or italic.
    QTextCharFormat systemFont;
    systemFont.setFontPointSize(13);
    systemFont.setFontFamilies({QStringLiteral("No Such Family 1234")});
    // A format passed in directly, not read from the document.
    model.refreshState(systemFont);
    EXPECT_EQ(bar.familyButton()->text(), QStringLiteral("System Font"));
    EXPECT_EQ(bar.styleButton()->text(), QStringLiteral("Regular"));
    EXPECT_FALSE(bar.boldButton()->isEnabled());
}

} // namespace

namespace {

// The desktop's default font is named by an alias ("Sans Serif") whose own
// faces include no bold one; the font behind it has a bold face.
TEST_F(FormattingTest, BoldAndItalicFollowTheFontBehindAnAliasFamily)
{
    const QString alias = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const QString behind = QFontInfo(QFont(alias)).family();
    // Skips unless the desktop font's name resolves to a different family, and that family lists a
    // face whose name contains "Bold".
    if (alias == behind || !QFontDatabase::styles(behind).join(QLatin1Char(' ')).contains(QLatin1String("Bold")))
        GTEST_SKIP() << "the desktop font here is no alias of a family with a bold face";
    QTextCharFormat plain = defaultTextAttributes();
    showFormatted({{QStringLiteral("plain text"), plain}});
    TextEditorViewModel &model = TextEditorViewModel::shared();
    SnippetTextStyleFormatEditorBar bar(model);
    moveCaret(3, 0);
    model.refreshState(model.currentAttributes());
    // The selected family is the alias itself, yet bold and italic stay enabled, as the font
    // behind it allows.
    ASSERT_TRUE(model.selectedFontFamily());
    EXPECT_EQ(model.selectedFontFamily()->postScriptName, alias);
    EXPECT_TRUE(bar.boldButton()->isEnabled());
    EXPECT_TRUE(bar.italicButton()->isEnabled());
}

// Choosing a family gives its upright face of normal weight, whatever face the
// font database lists first (DejaVu Sans lists "Oblique" first).
TEST_F(FormattingTest, ChoosingAFamilyGivesItsRegularFace)
{
    showFormatted({{QStringLiteral("some text"), defaultTextAttributes()}});
    TextEditorViewModel &model = TextEditorViewModel::shared();
    int checked = 0;
    for (const FontFamily &family : model.fontFamilies()) {
        if (family.fontStyles.size() < 2)
            continue;
        // Only families with at least two faces, one of them upright, not named Oblique and of
        // normal weight, are tried. The others have no such face to expect.
        const bool hasUprightNormal
            = std::any_of(family.fontStyles.begin(), family.fontStyles.end(), [&family](const FontStyle &style) {
                  return !QFontDatabase::italic(family.postScriptName, style.postScriptName)
                      && !style.styleName.contains(QLatin1String("Oblique"))
                      && QFontDatabase::weight(family.postScriptName, style.postScriptName) == QFont::Normal;
              });
        if (!hasUprightNormal)
            continue;
        // Selects the whole of "some text", nine characters.
        moveCaret(9, 0);
        model.selectFontFamily(family);
        const QFont chosen = at(2).font();
        EXPECT_EQ(chosen.family(), family.postScriptName);
        EXPECT_FALSE(QFontInfo(chosen).italic()) << family.postScriptName.toStdString();
        EXPECT_EQ(QFontInfo(chosen).weight(), QFont::Normal) << family.postScriptName.toStdString();
        ASSERT_TRUE(model.selectedFontStyle());
        EXPECT_FALSE(model.selectedFontStyle()->styleName.contains(QLatin1String("Oblique")));
        // Stops after 12 checked families. If none qualified, the test is skipped below.
        if (++checked == 12)
            break;
    }
    if (checked == 0)
        GTEST_SKIP() << "no font family with several typefaces here";
}

// Bold text stays bold when another family is chosen, and the face box names
// the bold face, not "Regular"; each family is listed once, as one choice.
TEST_F(FormattingTest, ChoosingAFamilyKeepsBoldTextBold)
{
    TextEditorViewModel &model = TextEditorViewModel::shared();
    const QList<FontFamily> &families = model.fontFamilies();
    // A family that reports bold support and has a face named exactly "Bold".
    const auto family = std::find_if(families.begin(), families.end(), [](const FontFamily &f) {
        return f.supportsBold && std::any_of(f.fontStyles.begin(), f.fontStyles.end(), [](const FontStyle &style) {
                   return style.styleName == QLatin1String("Bold");
               });
    });
    if (family == families.end())
        GTEST_SKIP() << "no font family with a bold face here";
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    showFormatted({{QStringLiteral("bold"), bold}, {QStringLiteral(" plain"), {}}});
    SnippetTextStyleFormatEditorBar bar(model);
    // Selects only the bold run, "bold". Position 5 falls in " plain", outside it.
    moveCaret(4, 0);
    model.selectFontFamily(*family);
    EXPECT_EQ(at(1).font().family(), family->postScriptName);
    EXPECT_TRUE(at(1).font().bold()) << "the family took the bold away";
    EXPECT_FALSE(at(5).font().bold());
    model.refreshState(model.currentAttributes());
    ASSERT_TRUE(model.selectedFontStyle());
    EXPECT_EQ(model.selectedFontStyle()->styleName, QStringLiteral("Bold"));
    EXPECT_EQ(bar.styleButton()->text(), QStringLiteral("Bold"));

    // Each listed family name appears once, and none ends in ']'.
    QStringList names;
    for (const FontFamily &each : families) {
        EXPECT_FALSE(names.contains(each.postScriptName)) << each.postScriptName.toStdString();
        EXPECT_FALSE(each.postScriptName.endsWith(QLatin1Char(']'))) << each.postScriptName.toStdString();
        names << each.postScriptName;
    }
    // The family menu's entries share an exclusive action group, so only one can be checked at a
    // time.
    const QList<QAction *> entries = bar.familyButton()->menu()->actions();
    ASSERT_FALSE(entries.isEmpty());
    ASSERT_NE(entries.first()->actionGroup(), nullptr);
    EXPECT_TRUE(entries.first()->actionGroup()->isExclusive());
}

} // namespace
