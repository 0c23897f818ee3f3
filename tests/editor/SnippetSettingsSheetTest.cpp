/*
 * Tests the snippet settings sheet. It covers saving or cancelling edits, invalid abbreviations,
 * rows that appear and hide with the type and script switch, growing without clipping, converting
 * a snippet's stored text between types, text and glyph checks for each type, icons in the
 * pickers, and the script help link. Each test starts with abbreviations enabled. Sheets are
 * driven through their accessors and choose, which selects a type by its item data.
 */
#include "EditorTestSupport.h"
#include "editor/AbbreviationSettingsModel.h"
#include "editor/SnippetSettingsAbbreviationSection.h"
#include "editor/SnippetSettingsView.h"
#include "shell/CaseSensitivityImages.h"
#include "shell/HelpBook.h"
#include "shell/LabeledTextField.h"
#include "support/DarkPalette.h"
#include "support/LayoutChecks.h"
#include "support/ShownTexts.h"
#include "support/SystemIconTheme.h"
#include "widgets/SnippetTypeChange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

class SnippetSettingsSheetTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Runs after the base setup, so every test starts with abbreviations on; the empty-box
        // test turns them off again.
        SettingsController::shared().setAbbreviationsEnabled(true);
    }
    // findData gives -1 for a type not in the picker, and index -1 leaves the picker with nothing
    // selected.
    static void choose(QComboBox *picker, SnippetType type) { picker->setCurrentIndex(picker->findData(int(type))); }
};

TEST_F(SnippetSettingsSheetTest, SaveWritesEveryEditAndCancelNone)
{
    Snippet *snippet = plainSnippet(QStringLiteral("text"), QStringLiteral("ab"));
    {
        // The cancelled sheet lives in its own scope, so it is gone before the saved sheet is
        // built on the same snippet.
        SnippetSettingsView sheet(snippet);
        sheet.titleField()->setText(QStringLiteral("Changed"));
        sheet.abbreviationSection()->abbreviationLineEdit()->setText(QString());
        sheet.reject();
    }
    EXPECT_EQ(snippet->abbreviation(), QStringLiteral("ab"));
    SnippetSettingsView sheet(snippet);
    // An empty title is expected to leave the snippet without a custom title.
    sheet.titleField()->setText(QString());
    sheet.abbreviationSection()->abbreviationLineEdit()->setText(QString());
    choose(sheet.typePicker(), SnippetType::code);
    sheet.javaScriptSwitch()->setChecked(true);
    // Index 2 of the case-sensitivity picker must map to AdaptSnippettoCaseOfAbbreviation.
    sheet.abbreviationSection()->caseSensitivityPicker()->setCurrentIndex(2);
    sheet.save();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(snippet->abbreviation().isEmpty());
    EXPECT_FALSE(snippet->titleIsCustom());
    EXPECT_EQ(snippet->type(), SnippetType::code);
    EXPECT_TRUE(snippet->executesAsJavaScript());
    EXPECT_EQ(snippet->storedCaseSensitivityType(), CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
}

TEST_F(SnippetSettingsSheetTest, AnInvalidAbbreviationKeepsTheSheetOpenWithEveryEdit)
{
    Snippet *snippet = plainSnippet(QStringLiteral("text"), QStringLiteral("ab"));
    SnippetSettingsView sheet(snippet);
    sheet.titleField()->setText(QStringLiteral("New title"));
    // The space makes the abbreviation invalid.
    sheet.abbreviationSection()->abbreviationLineEdit()->setText(QStringLiteral("a b"));
    sheet.save();
    // The sheet stays open: nothing is written to the snippet, and the title field keeps the edit.
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(sheet.abbreviationModel()->abbreviationErrorMessage(),
              QStringLiteral("The abbreviation contains one or more illegal characters."));
    EXPECT_EQ(snippet->abbreviation(), QStringLiteral("ab"));
    EXPECT_NE(snippet->title(), QStringLiteral("New title"));
    EXPECT_EQ(sheet.titleField()->text(), QStringLiteral("New title"));
}

TEST_F(SnippetSettingsSheetTest, TheTypeRowsWarnAndOfferTheScriptSwitchForCode)
{
    Snippet *snippet = plainSnippet(QStringLiteral("text"));
    SnippetSettingsView sheet(snippet);
    sheet.show();
    EXPECT_FALSE(sheet.typeWarning()->isVisible());
    EXPECT_FALSE(sheet.javaScriptSwitch()->isVisible());
    choose(sheet.typePicker(), SnippetType::code);
    EXPECT_TRUE(sheet.typeWarning()->isVisible());
    EXPECT_TRUE(sheet.javaScriptSwitch()->isVisible());
    // The script description appears only once the switch is on, not merely when the type is code.
    EXPECT_FALSE(sheet.javaScriptDescription()->isVisible());
    sheet.javaScriptSwitch()->setChecked(true);
    EXPECT_TRUE(sheet.javaScriptDescription()->isVisible());
    choose(sheet.typePicker(), SnippetType::plainText);
    EXPECT_FALSE(sheet.typeWarning()->isVisible());
    // Equal dates: no modification row.
    snippet->setModifiedDate(snippet->creationDate());
    SnippetSettingsView fresh(snippet);
    fresh.show();
    EXPECT_FALSE(fresh.modificationDateLabel()->isVisible());
}

// Every row that appears (type help, type warning, script explanation,
// conflict warning) makes the sheet taller instead of overlapping the others.
TEST_F(SnippetSettingsSheetTest, TheSheetGrowsWithTheRowsThatAppear)
{
    Snippet *snippet = plainSnippet(QStringLiteral("text"));
    // A second snippet with abbreviation "ad", together with the last-symbol trigger, is set up so
    // that "adre" brings up the conflict note asserted below.
    plainSnippet(QStringLiteral("short"), QStringLiteral("ad"));
    SettingsController::shared().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    inLightAndDarkPalettes([&](const QString &appearance, const QPalette &) {
        SnippetSettingsView sheet(snippet);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        // The plain-text height is the baseline that the sheet must grow past, by more than 60 px.
        const int plainHeight = sheet.height();
        expectNothingClipped(&sheet, "plain text");
        choose(sheet.typePicker(), SnippetType::code);
        sheet.javaScriptSwitch()->setChecked(true);
        sheet.abbreviationModel()->setAbbreviation(QStringLiteral("adre"));
        ASSERT_TRUE(sheet.abbreviationSection()->conflictNote()->isVisible());
        EXPECT_TRUE(waitUntil([&] { return sheet.height() > plainHeight + 60; }));
        // Gives the layout a moment to settle after growing before clipping is checked and the
        // screenshot taken.
        QTest::qWait(50);
        expectNothingClipped(&sheet, "code with every note");
        saveScreenshot(&sheet, QStringLiteral("snippet-settings-") + appearance);
    });
}

TEST_F(SnippetSettingsSheetTest, ChangingTheTypeConvertsTheStoredTextBothWays)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Hello %clipboard%"));
    // The plain text becomes a formatted document, saved and reloaded to prove the change is
    // stored.
    changeSnippetType(*snippet, SnippetType::formatted);
    ASSERT_TRUE(snippet->text().has_value());
    controller().save();
    const QString uuid = snippet->uuid();
    reopen();
    installMacroEngineServices();
    Snippet *reloaded = nullptr;
    for (Snippet *candidate : controller().context()->objects<Snippet>())
        if (candidate->uuid() == uuid)
            reloaded = candidate;
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->type(), SnippetType::formatted);
    EXPECT_EQ(reloaded->attributedStringText()->toPlainText(), QStringLiteral("Hello %clipboard%"));

    // Converting back drops the formatted text and keeps the macro text as plain text.
    changeSnippetType(*reloaded, SnippetType::plainText);
    EXPECT_FALSE(reloaded->text().has_value());
    EXPECT_EQ(reloaded->plainText(), QStringLiteral("Hello %clipboard%"));
}

} // namespace

TEST_F(SnippetSettingsSheetTest, NoShownTextLooksLikeATextKeyForAnyType)
{
    Snippet *snippet = plainSnippet(QStringLiteral("text"), QStringLiteral("ab"));
    SnippetSettingsView sheet(snippet);
    // Every type is chosen in turn, since each shows its own rows and notes.
    for (const SnippetType type : EnumCases<SnippetType>::all) {
        choose(sheet.typePicker(), type);
        EXPECT_EQ(ShownTexts::keyLikeTextsOf(&sheet), QStringList()) << title(type).toStdString();
    }
}

// Each type has its symbol in the picker, as in the sidebar; Smart had none.
TEST_F(SnippetSettingsSheetTest, EveryTypeInThePickerHasItsSymbol)
{
    // The icons come from the system theme, so the test is skipped where that theme is missing.
    if (!SystemIconTheme::installed())
        GTEST_SKIP() << "the Adwaita icon theme is not installed";
    SystemIconTheme theme;
    SnippetSettingsView sheet(plainSnippet(QStringLiteral("text"), QStringLiteral("ab")));
    QComboBox *picker = sheet.typePicker();
    for (int index = 0; index < picker->count(); ++index)
        EXPECT_FALSE(picker->itemIcon(index).isNull()) << picker->itemText(index).toStdString();
}

// A sign that no installed font has is drawn as an empty box.
TEST_F(SnippetSettingsSheetTest, EveryNoteIsDrawnWithoutAnEmptyBox)
{
    SettingsController::shared().setAbbreviationsEnabled(false);
    SnippetSettingsView sheet(plainSnippet(QStringLiteral("text"), QStringLiteral("ab")));
    for (const SnippetType type : EnumCases<SnippetType>::all) {
        choose(sheet.typePicker(), type);
        EXPECT_EQ(ShownTexts::withMissingGlyphs(&sheet), QStringList()) << title(type).toStdString();
    }
}

namespace {

// Each case sensitivity has its own picture, the same as in the list's menu.
TEST_F(SnippetSettingsSheetTest, TheCaseSensitivityPickerShowsEachCasesPicture)
{
    SnippetSettingsView sheet(plainSnippet(QStringLiteral("text"), QStringLiteral("ab")));
    QComboBox *picker = sheet.abbreviationSection()->caseSensitivityPicker();
    // One item for each of the three case-sensitivity types.
    ASSERT_EQ(picker->count(), 3);
    QList<QImage> pictures;
    for (int index = 0; index < picker->count(); ++index) {
        const auto type = CaseSensitivityType(picker->itemData(index).toInt());
        const QImage shown = picker->itemIcon(index).pixmap(16, 16).toImage();
        ASSERT_FALSE(shown.isNull()) << title(type).toStdString();
        // The picker icon must be the same image as caseSensitivityImage gives, and no two items
        // may share one.
        EXPECT_EQ(shown, ::caseSensitivityImage(type).pixmap(16, 16).toImage()) << title(type).toStdString();
        EXPECT_FALSE(pictures.contains(shown)) << title(type).toStdString();
        pictures << shown;
    }
}

} // namespace

namespace {

TEST_F(SnippetSettingsSheetTest, TheScriptNoteHasAHelpButtonThatOpensTheHelpOnScripts)
{
    SnippetSettingsView sheet(plainSnippet(QStringLiteral("text")));
    sheet.show();
    choose(sheet.typePicker(), SnippetType::code);
    // The help button is hidden while the script switch is off, even for code.
    sheet.javaScriptSwitch()->setChecked(false);
    EXPECT_FALSE(sheet.javaScriptHelpButton()->isVisible());
    sheet.javaScriptSwitch()->setChecked(true);
    ASSERT_TRUE(sheet.javaScriptHelpButton()->isVisible());
    sheet.javaScriptHelpButton()->click();
    // The click must open the shared help window as a text browser with the scripts section.
    auto *help = qobject_cast<QTextBrowser *>(HelpBook::window());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->document()->toPlainText().contains(QStringLiteral("JavaScript Snippets")));
    // The help window is closed so it does not stay open into later tests.
    help->close();
}

} // namespace
