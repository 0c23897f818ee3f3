// The macro editor frame, its command bars and the label section, driven
// through the text-field editor.

#include "MacroEditorTestSupport.h"
#include "macroeditors/TextFieldMacroEditorView.h"

#include <QMessageBox>

namespace {

// A text-field macro with an empty label and default, the state a freshly inserted macro opens in.
const QString kTemplate = QStringLiteral("%textfield:name=:default=:textfield%");

// Builds a text-field macro with the label and default pasted in verbatim, without escaping. Tests
// pass plain text here and spell out escaped forms by hand.
QString field(const QString &label, const QString &defaultText = QString())
{
    return QStringLiteral("%textfield:name=") + label + QStringLiteral(":default=") + defaultText
        + QStringLiteral(":textfield%");
}

} // namespace

// Fixture adding text-field helpers; the text-field editor serves to exercise the shared frame,
// command bar and label section.
class MacroEditorFrameTest : public MacroEditorTest
{
protected:
    // Opens the chip at index and returns the text-field editor the frame now hosts.
    TextFieldMacroEditorView *openTextField(Snippet *snippet, int index = 0)
    {
        openChip(snippet, index);
        return editorOf<TextFieldMacroEditorView>(frame());
    }
    static QPushButton *saveButton(TextFieldMacroEditorView *editor) { return editor->commandBar()->saveButton(); }
    static QPushButton *closeButton(TextFieldMacroEditorView *editor) { return editor->commandBar()->closeButton(); }
};

// With nothing being edited, the frame shows its placeholder and no type. Setting a macro string
// switches it: each kind gets its title and helper text, but "%selection%" and "%cursor%" get no
// editor.
TEST_F(MacroEditorFrameTest, ShowsThePlaceholderWithoutAMacroAndEachKindsTitle)
{
    MacroEditorBaseView &empty = frame();
    EXPECT_FALSE(empty.shownType());
    EXPECT_NE(empty.findChild<QWidget *>(QStringLiteral("noMacroPlaceholder")), nullptr);

    struct Case {
        QString macroString;
        QString title;
        bool hasEditor;
    };
    const QList<Case> cases{
        {kTemplate, QStringLiteral("Text"), true},
        {QStringLiteral("%selection%"), QStringLiteral("Selection"), false},
        {QStringLiteral("%cursor%"), QStringLiteral("Cursor"), false},
    };
    for (const Case &test : cases) {
        // Cases are set on the model directly, not through a chip, so no snippet is needed.
        SheetsModel2::shared().setMacroStringBeingEdited(test.macroString);
        MacroEditorBaseView &shown = frame();
        auto *title = shown.findChild<MacroEditorTitleView *>();
        ASSERT_NE(title, nullptr) << test.macroString.toStdString();
        EXPECT_EQ(title->title(), test.title);
        auto *description = shown.findChild<QLabel *>(QStringLiteral("macroDescription"));
        ASSERT_NE(description, nullptr);
        // kindOf returns an optional that is dereferenced, relying on each case's string having a
        // kind.
        EXPECT_EQ(description->text(), MacroTypes::helperText(*MacroEditorBaseView::kindOf(test.macroString)));
        EXPECT_EQ(shown.editor() != nullptr, test.hasEditor) << test.macroString.toStdString();
    }
}

// A fresh template opens unchanged, with Done and Save disabled. After typing, the buttons read
// Cancel and "Save this macro".
TEST_F(MacroEditorFrameTest, ANewMacroOpensUnchangedAndSavesItsLabelAndDefaultIntoTheSnippet)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Hi ") + kTemplate);
    TextFieldMacroEditorView *editor = openTextField(snippet);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->label(), QString());
    EXPECT_EQ(editor->defaultTextField()->text(), QString());
    EXPECT_EQ(closeButton(editor)->text(), QStringLiteral("Done"));
    EXPECT_FALSE(saveButton(editor)->isEnabled());

    typeInto(editor->labelSection()->labelField(), QStringLiteral("Name"));
    typeInto(editor->defaultTextField(), QStringLiteral("Ann"));
    EXPECT_EQ(editor->macroString(), field(QStringLiteral("Name"), QStringLiteral("Ann")));
    EXPECT_EQ(closeButton(editor)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(saveButton(editor)->text(), QStringLiteral("Save this macro"));
    saveButton(editor)->click();

    EXPECT_EQ(snippet->plainText(), QStringLiteral("Hi ") + field(QStringLiteral("Name"), QStringLiteral("Ann")));
    // Saving clears the selected attachment, which closes the sheet.
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    // The editor shows the saved macro as its chip.
    EXPECT_TRUE(
        waitUntil([&] { return chipCount() == 1 && ChipText::chipsIn(*view().document())[0]->label() == "Name"; }));
}

// Change is decided by comparing values, not by the edit history: typing "B" and then "A" again is
// unchanged. Clearing the label writes an empty name rather than dropping the argument.
TEST_F(MacroEditorFrameTest, TypedBackValuesCountAsUnchangedAndAClearedLabelStaysAsAnEmptyName)
{
    Snippet *snippet = plainSnippet(field(QStringLiteral("A")));
    TextFieldMacroEditorView *editor = openTextField(snippet);
    LabeledTextField *label = editor->labelSection()->labelField();
    typeInto(label, QStringLiteral("B"));
    EXPECT_TRUE(editor->macroHasChanged());
    typeInto(label, QStringLiteral("A"));
    EXPECT_FALSE(editor->macroHasChanged());
    EXPECT_EQ(closeButton(editor)->text(), QStringLiteral("Done"));
    typeInto(label, QString());
    EXPECT_EQ(editor->macroString(), field(QString()));
}

TEST_F(MacroEditorFrameTest, SpecialCharactersAreWrittenEscapedAndShownPlainWhenOpenedAgain)
{
    Snippet *snippet = plainSnippet(kTemplate);
    TextFieldMacroEditorView *editor = openTextField(snippet);
    typeInto(editor->labelSection()->labelField(), QStringLiteral("a:b"));
    typeInto(editor->defaultTextField(), QStringLiteral("x=1%"));
    // Colon, equal sign and percent sign are each written as an escape sequence, so "a:b" becomes
    // "a(!(colon)!)b". Reopening decodes them back into plain text.
    const QString escaped
        = QStringLiteral("%textfield:name=a(!(colon)!)b:default=x(!(equal)!)1(!(percent)!):textfield%");
    EXPECT_EQ(editor->macroString(), escaped);
    saveButton(editor)->click();
    EXPECT_EQ(snippet->plainText(), escaped);

    dismissSheet();
    TextFieldMacroEditorView *again = openTextField(snippet);
    EXPECT_EQ(again->labelSection()->labelField()->text(), QStringLiteral("a:b"));
    EXPECT_EQ(again->defaultTextField()->text(), QStringLiteral("x=1%"));
    EXPECT_FALSE(saveButton(again)->isEnabled());
}

// Cancel deselects the attachment and leaves the snippet untouched. Reopening loads the stored
// "Oslo", not the discarded "Rome".
TEST_F(MacroEditorFrameTest, CancellingLeavesTheChipAndReopeningShowsItsValuesAgain)
{
    Snippet *snippet = plainSnippet(field(QStringLiteral("City"), QStringLiteral("Oslo")) + kTemplate);
    TextFieldMacroEditorView *editor = openTextField(snippet);
    typeInto(editor->defaultTextField(), QStringLiteral("Rome"));
    closeButton(editor)->click();
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    dismissSheet();
    EXPECT_EQ(snippet->plainText(), field(QStringLiteral("City"), QStringLiteral("Oslo")) + kTemplate);

    editor = openTextField(snippet);
    EXPECT_EQ(editor->defaultTextField()->text(), QStringLiteral("Oslo"));
    dismissSheet();
    // Another chip with a different macro string loads its own values.
    editor = openTextField(snippet, 1);
    EXPECT_EQ(editor->label(), QString());
    EXPECT_EQ(editor->defaultTextField()->text(), QString());
}

// Selecting another snippet deselects the attachment without saving the open macro.
TEST_F(MacroEditorFrameTest, ChangingTheSelectedSnippetClosesTheSheet)
{
    Snippet *snippet = plainSnippet(kTemplate);
    Snippet *other = plainSnippet(QStringLiteral("other"));
    openTextField(snippet);
    ASSERT_NE(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    NavigationModel::shared().setSelectedSnippets({other});
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    EXPECT_EQ(snippet->plainText(), kTemplate);
}

// The save runs the editor's pending save first and rewrites the chip that
// was opened, found by identity: the latest typing stays, and an equal chip
// elsewhere in the text is left alone.
TEST_F(MacroEditorFrameTest, SavingRightAfterTypingKeepsTheTypingAndRewritesTheOpenedChip)
{
    // A long save delay keeps the typed "New " pending in the view, out of the snippet text, as
    // the assert confirms. The macro save must store that pending typing first.
    SnippetEditorTextView::setSaveDelayMs(60'000);
    Snippet *snippet = plainSnippet(kTemplate + QStringLiteral(" and ") + kTemplate);
    show(snippet);
    moveCaret(0);
    QTest::keyClicks(&view(), QStringLiteral("New "));
    ASSERT_EQ(snippet->plainText(), kTemplate + QStringLiteral(" and ") + kTemplate);

    // Opens the second of two identical chips. Only that one is rewritten, because the chip is
    // found by identity, not by string.
    TextFieldMacroEditorView *editor = openTextField(snippet, 1);
    typeInto(editor->labelSection()->labelField(), QStringLiteral("Second"));
    saveButton(editor)->click();
    EXPECT_EQ(snippet->plainText(),
              QStringLiteral("New ") + kTemplate + QStringLiteral(" and ") + field(QStringLiteral("Second")));
}

// Once the opened chip is gone from the text, save writes nothing and the sheet stays open. A
// message box named "macroNotSavedMessage" tells the user.
TEST_F(MacroEditorFrameTest, AChipThatLeftTheSnippetIsNotSavedAndTheUserIsTold)
{
    Snippet *snippet = plainSnippet(kTemplate);
    TextFieldMacroEditorView *editor = openTextField(snippet);
    typeInto(editor->labelSection()->labelField(), QStringLiteral("Gone"));
    // The snippet is rewritten elsewhere (another window, a merge) while the sheet is open.
    snippet->setPlainTextForPlainType(QStringLiteral("Replaced ") + kTemplate);
    saveButton(editor)->click();

    EXPECT_EQ(snippet->plainText(), QStringLiteral("Replaced ") + kTemplate);
    EXPECT_NE(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    auto *message = m_frame->findChild<QMessageBox *>(QStringLiteral("macroNotSavedMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
}

// Label "L" appears twice in the first snippet and once in the second: 3 macros in 2 snippets. The
// notice appears only after a change, while the button count shows from the start.
TEST_F(MacroEditorFrameTest, TheSaveButtonAndItsReachFollowTheOtherMacrosWithTheLabel)
{
    Snippet *first = plainSnippet(field(QStringLiteral("L"), QStringLiteral("1"))
                                    + field(QStringLiteral("L"), QStringLiteral("2")));
    Snippet *second = plainSnippet(field(QStringLiteral("L"), QStringLiteral("3")) + field(QStringLiteral("M")));
    Snippet *unrelated = plainSnippet(field(QStringLiteral("N")));

    // The label is carried three times, the opened chip among them.
    TextFieldMacroEditorView *editor = openTextField(first);
    EXPECT_EQ(saveButton(editor)->text(), QStringLiteral("Save all 3 macros"));
    EXPECT_EQ(editor->labelSection()->noticeText(), QString());
    typeInto(editor->defaultTextField(), QStringLiteral("same"));
    EXPECT_EQ(saveButton(editor)->text(), QStringLiteral("Save all 3 macros"));
    EXPECT_EQ(
        editor->labelSection()->noticeText(),
        QStringLiteral("The label %1 already exists 3 times in 2 snippets. All macros with the same label will be "
                       "updated.")
            .arg(QLocale().quoteString(QStringLiteral("L"))));
    saveButton(editor)->click();
    const QString same = field(QStringLiteral("L"), QStringLiteral("same"));
    EXPECT_EQ(first->plainText(), same + same);
    EXPECT_EQ(second->plainText(), same + field(QStringLiteral("M")));
    EXPECT_EQ(unrelated->plainText(), field(QStringLiteral("N")));
    dismissSheet();

    // A label typed that exists once, in another snippet: that one is saved too.
    editor = openTextField(unrelated);
    typeInto(editor->labelSection()->labelField(), QStringLiteral("M"));
    EXPECT_EQ(saveButton(editor)->text(), QStringLiteral("Save this macro"));
    EXPECT_EQ(editor->labelSection()->noticeText(), QString());
    typeInto(editor->defaultTextField(), QStringLiteral("m"));
    saveButton(editor)->click();
    EXPECT_EQ(unrelated->plainText(), field(QStringLiteral("M"), QStringLiteral("m")));
    EXPECT_EQ(second->plainText(), same + field(QStringLiteral("M"), QStringLiteral("m")));
}

// Three copies in one snippet get the short notice; copies spread over two snippets add the update
// sentence; a label carried once gets no notice, and the notice widget is hidden.
TEST_F(MacroEditorFrameTest, TheLabelNoticeCountsMacrosAndSnippets)
{
    struct Case {
        QStringList snippets;
        QString expected;
    };
    const QString x = field(QStringLiteral("X"));
    const QString quoted = QLocale().quoteString(QStringLiteral("X"));
    const QList<Case> cases{
        {{x + x + x}, QStringLiteral("The label %1 already exists 3 times.").arg(quoted)},
        {{x + x, x},
         QStringLiteral("The label %1 already exists 3 times in 2 snippets. All macros with the same label will be "
                        "updated.")
             .arg(quoted)},
        {{x}, QString()},
    };
    for (const Case &test : cases) {
        Snippet *opened = plainSnippet(test.snippets.first());
        for (qsizetype i = 1; i < test.snippets.size(); ++i)
            plainSnippet(test.snippets[i]);
        TextFieldMacroEditorView *editor = openTextField(opened);
        // No notice until something was changed.
        EXPECT_EQ(editor->labelSection()->noticeText(), QString());
        typeInto(editor->defaultTextField(), QStringLiteral("changed"));
        EXPECT_EQ(editor->labelSection()->noticeText(), test.expected);
        EXPECT_EQ(editor->labelSection()->notice()->isVisible(), !test.expected.isEmpty());
        dismissSheet();
        // Every snippet is deleted after each case, so label counts never carry over into the next
        // one.
        for (Snippet *snippet : PersistenceController::shared().allSnippets())
            PersistenceController::shared().deletePermanently({snippet});
    }
}

// The replace menu starts with an explanatory line, then lists labels alphabetically here. Taking
// "Other", which has no default, replaces the label but keeps "keep". The snippet is unchanged
// until saved.
TEST_F(MacroEditorFrameTest, ReplaceWithTakesAnotherMacrosValuesAndKeepsAMissingDefault)
{
    plainSnippet(QStringLiteral("%textfield:name=Other:textfield%")
                 + field(QStringLiteral("Full"), QStringLiteral("f")));
    Snippet *snippet = plainSnippet(field(QStringLiteral("Mine"), QStringLiteral("keep")));
    TextFieldMacroEditorView *editor = openTextField(snippet);
    QToolButton *replace = editor->commandBar()->replaceButton();
    EXPECT_TRUE(replace->isVisible());
    QStringList titles;
    QAction *other = nullptr;
    for (QAction *action : replace->menu()->actions()) {
        titles << action->text();
        if (action->text() == QLatin1String("Other"))
            other = action;
    }
    EXPECT_EQ(titles,
              (QStringList{"Replaces all values of this macro, including the label.", "Full", "Mine", "Other"}));
    ASSERT_NE(other, nullptr);
    other->trigger();
    EXPECT_EQ(editor->label(), QStringLiteral("Other"));
    EXPECT_EQ(editor->defaultTextField()->text(), QStringLiteral("keep"));
    EXPECT_EQ(snippet->plainText(), field(QStringLiteral("Mine"), QStringLiteral("keep")));
}

// In the Macros category, the editor is opened by macro string with no chip, so Replace and Close
// are hidden. Save reaches all three "Q" macros, even the one whose default differs.
TEST_F(MacroEditorFrameTest, InTheLabeledMacrosCategoryTheSaveRewritesEveryEqualMacro)
{
    Snippet *a = plainSnippet(field(QStringLiteral("Q"), QStringLiteral("1")));
    Snippet *b = plainSnippet(field(QStringLiteral("Q"), QStringLiteral("1"))
                                + field(QStringLiteral("Q"), QStringLiteral("2")));
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Macros));
    SheetsModel2::shared().setMacroStringBeingEdited(field(QStringLiteral("Q"), QStringLiteral("1")));
    auto *editor = editorOf<TextFieldMacroEditorView>(frame());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->commandBar()->replaceButton()->isVisible());
    EXPECT_FALSE(closeButton(editor)->isVisible());

    // Three macros carry the label here, and saving reaches them all.
    typeInto(editor->defaultTextField(), QStringLiteral("9"));
    EXPECT_EQ(saveButton(editor)->text(), QStringLiteral("Save all 3 macros"));
    saveButton(editor)->click();
    EXPECT_EQ(a->plainText(), field(QStringLiteral("Q"), QStringLiteral("9")));
    EXPECT_EQ(b->plainText(),
              field(QStringLiteral("Q"), QStringLiteral("9")) + field(QStringLiteral("Q"), QStringLiteral("9")));
    // The editor stays, reloaded from what it saved.
    EXPECT_EQ(SheetsModel2::shared().macroStringBeingEdited(), field(QStringLiteral("Q"), QStringLiteral("9")));
    // After saving, the edited string becomes the saved one, so the editor reads as unchanged.
    EXPECT_FALSE(editor->macroHasChanged());

    // A macro whose label no other macro carries: only equal macro strings change.
    Snippet *c
        = plainSnippet(field(QStringLiteral("Solo"), QStringLiteral("s")) + field(QString(), QStringLiteral("s")));
    SheetsModel2::shared().setMacroStringBeingEdited(field(QStringLiteral("Solo"), QStringLiteral("s")));
    typeInto(editor->defaultTextField(), QStringLiteral("t"));
    EXPECT_EQ(saveButton(editor)->text(), QStringLiteral("Save this macro"));
    saveButton(editor)->click();
    EXPECT_EQ(c->plainText(),
              field(QStringLiteral("Solo"), QStringLiteral("t")) + field(QString(), QStringLiteral("s")));
}

// Ctrl+Return in the field, a plain Return and Ctrl+Return on the frame all leave the snippet as
// it was. Only Ctrl+Home saves, and it works even from inside a text field.
TEST_F(MacroEditorFrameTest, CtrlHomeSavesAndCtrlReturnDoesNot)
{
    Snippet *snippet = plainSnippet(kTemplate);
    TextFieldMacroEditorView *editor = openTextField(snippet);
    typeInto(editor->labelSection()->labelField(), QStringLiteral("K"));
    // Shortcuts work in the active window only.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    // The label field's inner editor is cast to QLineEdit so key events go straight to the widget
    // that has the typing.
    auto *line = qobject_cast<QLineEdit *>(editor->labelSection()->labelField()->editor());
    QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Return);
    QTest::keyClick(m_frame.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(snippet->plainText(), kTemplate);
    // Typed in a field, Ctrl+Home saves all the same.
    QTest::keyClick(line, Qt::Key_Home, Qt::ControlModifier);
    // A button pressed by its shortcut clicks after its pressed look has shown.
    EXPECT_TRUE(waitUntil([&] { return snippet->plainText() == field(QStringLiteral("K")); }));
}
