// The sheets of the unlabelled kinds: nested snippet, clipboard and key
// press, each opened on a chip, changed and saved into the snippet.

#include "MacroEditorTestSupport.h"
#include "macroeditors/ClipboardMacroEditorView.h"
#include "macroeditors/KeyMacroEditorView.h"
#include "macroeditors/SnippetMacroEditorView.h"
#include "shell/tray/ShortcutRecorder.h"
#include "store/Category.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Fixture that adds sheet helpers on top of MacroEditorTest. Save and the close caption both go
// through the first UnlabeledMacroEditorCommandsView that findChild returns under the editor.
class MacroKindSheetsTest : public MacroEditorTest
{
protected:
    // Opens the chip at index in the snippet, then returns the editor shown in the frame as an
    // Editor. Each test asserts that the result is not null before using it.
    template <typename Editor> Editor *openSheet(Snippet *snippet, int index = 0)
    {
        openChip(snippet, index);
        return editorOf<Editor>(frame());
    }
    // Clicks the command bar's save button, the same path a user takes, so the snippet text
    // changes only through the editor's own save handling.
    static void save(MacroKindEditor *editor)
    {
        editor->findChild<UnlabeledMacroEditorCommandsView *>()->saveButton()->click();
    }
    // Reads the close button's caption. The tests use it to tell an unchanged sheet ("Done") from
    // a changed one ("Cancel").
    static QString closeTitle(MacroKindEditor *editor)
    {
        return editor->findChild<UnlabeledMacroEditorCommandsView *>()->closeButton()->text();
    }
};

// ---- Clipboard ----

TEST_F(MacroKindSheetsTest, TheShortClipboardFormOpensAsItsLongFormUnchangedAndSavesPasteText)
{
    // The macro starts in its short form with no options. Opening it must expand it to the long
    // form without counting as a change.
    Snippet *snippet = plainSnippet(QStringLiteral("A %clipboard%"));
    // Index 0 is the only chip in this snippet.
    auto *editor = openSheet<ClipboardMacroEditorView>(snippet);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->macroString(), QStringLiteral("%clipboard:clipboard%"));
    EXPECT_FALSE(editor->pasteAsPlainTextToggle()->isChecked());
    EXPECT_FALSE(editor->footer()->isVisible());
    // Nothing has changed yet, so the close button reads Done, save stays disabled and the footer
    // stays hidden.
    EXPECT_EQ(closeTitle(editor), QStringLiteral("Done"));
    EXPECT_FALSE(editor->commandBar()->saveButton()->isEnabled());

    // The first click turns pasteText on. The option appears as "1", the footer shows, and close
    // becomes Cancel.
    editor->pasteAsPlainTextToggle()->click();
    EXPECT_EQ(editor->macroString(), QStringLiteral("%clipboard:pasteText=1:clipboard%"));
    EXPECT_TRUE(editor->footer()->isVisible());
    EXPECT_EQ(closeTitle(editor), QStringLiteral("Cancel"));
    // The second click writes pasteText=0 rather than dropping the option. So even after toggling
    // back, the macro differs from the short form it opened with, and the sheet stays saveable.
    editor->pasteAsPlainTextToggle()->click();
    EXPECT_EQ(editor->macroString(), QStringLiteral("%clipboard:pasteText=0:clipboard%"));
    save(editor);
    // Save replaces only the macro inside the snippet; the leading "A " is kept.
    EXPECT_EQ(snippet->plainText(), QStringLiteral("A %clipboard:pasteText=0:clipboard%"));
    // After the save, no macro attachment stays selected in the shared sheets model.
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
}

TEST_F(MacroKindSheetsTest, TheClipboardToggleFollowsTheStoredPasteText)
{
    // One stored macro string, whether the toggle and footer should show it as on, and the string
    // the editor holds right after loading.
    struct Case {
        QString macroString;
        bool on;
        // What loading leaves: a value read as on is written back as "1".
        QString loaded;
    };
    // "YES" shows that a non-numeric value can also read as on, and it is normalised to "1". The
    // short form stays short because loading alone sets no pasteText.
    const QList<Case> cases{
        {QStringLiteral("%clipboard:pasteText=1:clipboard%"), true,
         QStringLiteral("%clipboard:pasteText=1:clipboard%")},
        {QStringLiteral("%clipboard:pasteText=YES:clipboard%"), true,
         QStringLiteral("%clipboard:pasteText=1:clipboard%")},
        {QStringLiteral("%clipboard:pasteText=0:clipboard%"), false,
         QStringLiteral("%clipboard:pasteText=0:clipboard%")},
        {QStringLiteral("%clipboard:clipboard%"), false, QStringLiteral("%clipboard:clipboard%")},
    };
    // Each case opens its own snippet and dismisses the sheet before the next, so no sheet carries
    // over between cases.
    for (const Case &test : cases) {
        auto *editor = openSheet<ClipboardMacroEditorView>(plainSnippet(test.macroString));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->pasteAsPlainTextToggle()->isChecked(), test.on) << test.macroString.toStdString();
        // The footer is shown exactly when the toggle is on.
        EXPECT_EQ(editor->footer()->isVisible(), test.on);
        EXPECT_EQ(editor->macroString(), test.loaded);
        dismissSheet();
    }
}

// ---- Nested snippet ----

TEST_F(MacroKindSheetsTest, ANewNestedSnippetMacroPicksTheFirstSnippetByAbbreviation)
{
    // Three other snippets exist before the edited one: abbreviation "zz", abbreviation "sig", and
    // none. "sig" sorts before "zz", so it is picked even though it was created second.
    plainSnippet(QStringLiteral("zed"), QStringLiteral("zz"));
    Snippet *first = plainSnippet(QStringLiteral("Best regards"), QStringLiteral("sig"));
    plainSnippet(QStringLiteral("no abbreviation"));
    // An empty abbreviation is the case of a freshly inserted macro with nothing chosen yet.
    Snippet *snippet = plainSnippet(QStringLiteral("%snippet:abbreviation=:snippet%"));
    auto *editor = openSheet<SnippetMacroEditorView>(snippet);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedSnippetWithAbbreviation(), first);
    // The automatic pick is written into the macro string as soon as the sheet opens.
    EXPECT_EQ(editor->macroString(), QStringLiteral("%snippet:abbreviation=sig:snippet%"));
    // Gathers the picker's captions in order to compare them with the expected list below.
    QStringList entries;
    for (int i = 0; i < editor->snippetPicker()->count(); ++i)
        entries << editor->snippetPicker()->itemText(i);
    // Expected order: "none", an empty entry, then one "abbreviation [title]" entry per
    // abbreviated snippet, in abbreviation order. Entry 3 is compared with itself here, and only
    // its "zz [" prefix is checked on the next line.
    EXPECT_EQ(entries, (QStringList{"none", "", "sig [" + first->title() + "]", entries.value(3)}))
        << entries.join('|').toStdString();
    EXPECT_TRUE(entries.value(3).startsWith(QStringLiteral("zz [")));
    // An entry's tooltip carries the snippet's text.
    EXPECT_EQ(editor->snippetPicker()->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("Best regards"));
    EXPECT_TRUE(editor->matchFormatToggle()->isVisible());
    // Collects the text of every label in the sheet to look for the note about abbreviations.
    QStringList notes;
    for (const QLabel *label : editor->findChildren<QLabel *>())
        notes << label->text();
    EXPECT_TRUE(notes.contains(QStringLiteral("Only snippets with an abbreviation can be selected.")))
        << notes.join('|').toStdString();

    // Every control, then the save.
    editor->snippetPicker()->setCurrentIndex(3);
    // Turning matchFormat on shows a footer describing its effect.
    editor->matchFormatToggle()->click();
    EXPECT_EQ(editor->matchFormatFooter()->text(),
              QStringLiteral("The text style and formatting will match the new snippet."));
    save(editor);
    // matchFormat is written before abbreviation, and picker index 3 supplied "zz".
    EXPECT_EQ(snippet->plainText(), QStringLiteral("%snippet:matchFormat=1:abbreviation=zz:snippet%"));
}

TEST_F(MacroKindSheetsTest, ANestedSnippetThatCannotBePickedShowsNoneAndKeepsItsAbbreviation)
{
    // Three macros that leave nothing to pick: one names a trashed snippet, one names no snippet
    // at all, and "sig" differs only in case from the existing "Sig". So matching is
    // case-sensitive and skips the trash.
    Snippet *trashed = plainSnippet(QStringLiteral("old"), QStringLiteral("gone"));
    PersistenceController::shared().moveToTrash({trashed});
    plainSnippet(QStringLiteral("upper"), QStringLiteral("Sig"));
    const QStringList macros{
        QStringLiteral("%snippet:abbreviation=gone:snippet%"),
        QStringLiteral("%snippet:abbreviation=missing:snippet%"),
        QStringLiteral("%snippet:abbreviation=sig:snippet%"),
    };
    // Each macro keeps its unmatched abbreviation untouched. Its sheet counts as unchanged even
    // though the picker shows "none" and the match-format toggle is hidden.
    for (const QString &macro : macros) {
        auto *editor = openSheet<SnippetMacroEditorView>(plainSnippet(macro));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedSnippetWithAbbreviation(), nullptr) << macro.toStdString();
        EXPECT_EQ(editor->snippetPicker()->currentText(), QStringLiteral("none"));
        EXPECT_FALSE(editor->matchFormatToggle()->isVisible());
        EXPECT_EQ(editor->macroString(), macro);
        EXPECT_FALSE(editor->macroHasChanged());
        dismissSheet();
    }
}

TEST_F(MacroKindSheetsTest, PickingNoneWritesAnEmptyAbbreviationAndKeepsMatchFormat)
{
    // The target abbreviation contains a colon, which the macro string holds in its escaped form.
    plainSnippet(QStringLiteral("x"), QStringLiteral("a:b"));
    Snippet *snippet = plainSnippet(QStringLiteral("%snippet:matchFormat=t:abbreviation=a(!(colon)!)b:snippet%"));
    auto *editor = openSheet<SnippetMacroEditorView>(snippet);
    // The escaped abbreviation finds its snippet; "t" reads as on and is written back as "1".
    ASSERT_NE(editor->selectedSnippetWithAbbreviation(), nullptr);
    EXPECT_TRUE(editor->matchFormatToggle()->isChecked());
    EXPECT_EQ(editor->macroString(), QStringLiteral("%snippet:matchFormat=1:abbreviation=a(!(colon)!)b:snippet%"));
    // Index 0 is the "none" entry.
    editor->snippetPicker()->setCurrentIndex(0);
    // Choosing "none" empties the abbreviation, but matchFormat=1 stays in the string even though
    // its toggle is hidden.
    EXPECT_EQ(editor->macroString(), QStringLiteral("%snippet:matchFormat=1:abbreviation=:snippet%"));
    EXPECT_FALSE(editor->matchFormatToggle()->isVisible());
}

TEST_F(MacroKindSheetsTest, ThePickerFollowsTheStoreWhileTheSheetIsOpen)
{
    Snippet *snippet = plainSnippet(QStringLiteral("%snippet:abbreviation=:snippet%"));
    auto *editor = openSheet<SnippetMacroEditorView>(snippet);
    // Only "none" and the empty entry are present, since no snippet has an abbreviation yet.
    EXPECT_EQ(editor->snippetPicker()->count(), 2);
    Snippet *later = plainSnippet(QStringLiteral("later"), QStringLiteral("lt"));
    // A snippet created while the sheet is open adds an entry. waitUntil allows the refresh to
    // arrive during later event processing.
    EXPECT_TRUE(waitUntil([&] { return editor->snippetPicker()->count() == 3; }));
    // Clearing that snippet's abbreviation removes its entry again.
    later->setAbbreviation(QString());
    EXPECT_TRUE(waitUntil([&] { return editor->snippetPicker()->count() == 2; }));
}

// ---- Key press ----

TEST_F(MacroKindSheetsTest, AKeyMacroOpensOnItsNamedKeyAndSavesAnotherOne)
{
    // Auto paste is switched on so that the auto-paste section stays hidden, as asserted below.
    SettingsController::shared().setAutoPasteEnabled(true);
    Snippet *snippet = plainSnippet(QStringLiteral("%specialKey:value=return:specialKey%"));
    auto *editor = openSheet<KeyMacroEditorView>(snippet);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->autoPasteSection()->isVisible());
    EXPECT_TRUE(editor->singleKeyChoice()->isChecked());
    // The stored name "return" opens with the single-key choice, on its captioned entry among the
    // picker's ten keys.
    EXPECT_EQ(editor->specialKeyPicker()->currentText(), QStringLiteral("⏎ (Return)"));
    EXPECT_EQ(editor->specialKeyPicker()->count(), 10);
    EXPECT_FALSE(editor->macroHasChanged());

    // Switching the type alone changes nothing the macro presses.
    editor->combinationChoice()->click();
    // The combination choice shows the recorder but leaves the stored key as it was.
    EXPECT_TRUE(editor->recorder()->isVisible());
    EXPECT_EQ(editor->macroString(), QStringLiteral("%specialKey:value=return:specialKey%"));
    editor->singleKeyChoice()->click();

    // The entry is found by its caption. Qt's setCurrentIndex does not emit activated, so the
    // signal is emitted by hand, as a user's pick would emit it.
    const int space = editor->specialKeyPicker()->findText(QStringLiteral("␣ (Spacebar)"));
    editor->specialKeyPicker()->setCurrentIndex(space);
    Q_EMIT editor->specialKeyPicker()->activated(space);
    EXPECT_EQ(editor->macroString(), QStringLiteral("%specialKey:value=space:specialKey%"));
    save(editor);
    EXPECT_EQ(snippet->plainText(), QStringLiteral("%specialKey:value=space:specialKey%"));
}

TEST_F(MacroKindSheetsTest, RecordingACombinationWritesItsCodeAndModifierBits)
{
    // Auto paste is switched on so that only the key controls are in play.
    SettingsController::shared().setAutoPasteEnabled(true);
    Snippet *snippet = plainSnippet(QStringLiteral("%specialKey:value=return:specialKey%"));
    auto *editor = openSheet<KeyMacroEditorView>(snippet);
    editor->combinationChoice()->click();
    // Ctrl stands for the stored Command bit (20).
    QTest::keyClick(editor->recorder()->editor(), Qt::Key_A, Qt::ControlModifier);
    // 1048576 is 1 << 20 alone, and the recorded A gives code 0. The check waits because the
    // recording reaches the editor after further event processing.
    EXPECT_TRUE(waitUntil([&] { return editor->keyCode() == 0 && editor->modifierFlags() == 1048576; }));
    // A recorded combination writes code and modFlags and leaves value empty.
    EXPECT_EQ(editor->macroString(), QStringLiteral("%specialKey:code=0:modFlags=1048576:value=:specialKey%"));
    save(editor);
    EXPECT_EQ(snippet->plainText(), QStringLiteral("%specialKey:code=0:modFlags=1048576:value=:specialKey%"));
}

// Clear leaves no key to press: code 0 is the A key (as macros stored
// before have it), so the cleared macro has none, shows none, and can't be
// saved until a key is recorded.
TEST_F(MacroKindSheetsTest, AClearedRecorderLeavesNoKeyAndSavesNothingUntilAKeyIsRecorded)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    // The text around the macro shows that saving replaces only the macro.
    Snippet *snippet = plainSnippet(QStringLiteral("x%specialKey:code=0:modFlags=0:value=:specialKey%y"));
    auto *editor = openSheet<KeyMacroEditorView>(snippet);
    ASSERT_TRUE(editor->recorder()->value());
    EXPECT_EQ(editor->recorder()->value()->keyCode, 0) << "a stored code 0 is the A key";
    QPushButton *saveButton = editor->findChild<UnlabeledMacroEditorCommandsView *>()->saveButton();

    // The recorder's clear button is taken as its first QToolButton child.
    auto *clear = editor->recorder()->findChild<QToolButton *>();
    ASSERT_NE(clear, nullptr);
    clear->click();
    // Waits until the string leaves its loaded form. The next line then checks that code is
    // written empty, not as 0.
    EXPECT_TRUE(waitUntil([&] { return editor->macroString() != QStringLiteral("%specialKey:code=0:modFlags=0:value=:specialKey%"); }));
    EXPECT_EQ(editor->macroString(), QStringLiteral("%specialKey:code=:modFlags=0:value=:specialKey%"));
    EXPECT_FALSE(editor->recorder()->value());
    EXPECT_FALSE(saveButton->isEnabled());

    // Ctrl+Return records the asserted code 36 with the same 1048576 flag. After that, save
    // enables and the new macro is saved between the x and the y.
    QTest::keyClick(editor->recorder()->editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return saveButton->isEnabled(); }));
    EXPECT_EQ(editor->macroString(), QStringLiteral("%specialKey:code=36:modFlags=1048576:value=:specialKey%"));
    save(editor);
    EXPECT_EQ(snippet->plainText(), QStringLiteral("x%specialKey:code=36:modFlags=1048576:value=:specialKey%y"));
}

TEST_F(MacroKindSheetsTest, KeyCombinationsLoadAs64BitNumbersAndBadNumbersStopTheLoading)
{
    // One stored macro and the combination state, modifier flags and key code expected after
    // loading it.
    struct Case {
        QString macro;
        bool combination;
        qint64 flags;
        qint64 code;
    };
    // An empty value means a combination with zero flags and code. The 64-bit maximum and
    // 4294967297 (2^32 + 1) load intact. A non-numeric code leaves code 0 while the earlier flags
    // load. Negative flags zero both, even with a valid code after them. An unknown value name
    // still loads the combination's code.
    const QList<Case> cases{
        {QStringLiteral("%specialKey:value=:specialKey%"), true, 0, 0},
        {QStringLiteral("%specialKey:value=:modFlags=9223372036854775807:code=4294967297:specialKey%"), true,
         9223372036854775807LL, 4294967297LL},
        {QStringLiteral("%specialKey:value=:modFlags=1179648:code=x:specialKey%"), true, 1179648, 0},
        {QStringLiteral("%specialKey:value=:modFlags=-5:code=36:specialKey%"), true, 0, 0},
        {QStringLiteral("%specialKey:value=nokey:modFlags=0:code=36:specialKey%"), true, 0, 36},
    };
    for (const Case &test : cases) {
        auto *editor = openSheet<KeyMacroEditorView>(plainSnippet(test.macro));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->useKeyCombination(), test.combination) << test.macro.toStdString();
        EXPECT_EQ(editor->modifierFlags(), test.flags) << test.macro.toStdString();
        EXPECT_EQ(editor->keyCode(), test.code) << test.macro.toStdString();
        dismissSheet();
    }
    // The big numbers go back into the macro as they came.
    auto *editor = openSheet<KeyMacroEditorView>(plainSnippet(cases[1].macro));
    EXPECT_EQ(editor->macroString(), cases[1].macro);
}

TEST_F(MacroKindSheetsTest, TheAutoPasteSectionShowsWhileAutoPasteIsOff)
{
    // With auto paste off, the key sheet offers the auto-paste section.
    SettingsController::shared().setAutoPasteEnabled(false);
    auto *editor = openSheet<KeyMacroEditorView>(plainSnippet(QStringLiteral("%specialKey:value=tab:specialKey%")));
    EXPECT_TRUE(editor->autoPasteSection()->isVisible());
    // The toggle turns the setting on, and the section hides.
    editor->autoPasteToggle()->click();
    EXPECT_TRUE(SettingsController::shared().autoPasteEnabled());
    EXPECT_FALSE(editor->autoPasteSection()->isVisible());
    // Turning the setting off from outside shows the section again, so the view follows the
    // setting itself.
    SettingsController::shared().setAutoPasteEnabled(false);
    EXPECT_TRUE(editor->autoPasteSection()->isVisible());
    // A refused permission leaves the setting off and the offer shown.
    SettingsController::shared().setAccessibilityCheck([] { return false; });
    // With the accessibility check returning false, the click cannot enable auto paste, so the
    // setting, the section and the toggle all stay off.
    editor->autoPasteToggle()->click();
    EXPECT_FALSE(SettingsController::shared().autoPasteEnabled());
    EXPECT_TRUE(editor->autoPasteSection()->isVisible());
    EXPECT_FALSE(editor->autoPasteToggle()->isChecked());
}
