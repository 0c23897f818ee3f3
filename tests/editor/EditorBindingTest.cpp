#include "EditorTestSupport.h"
#include "editor/EditorSnippetSettingsView.h"
#include "shell/LabeledTextField.h"

#include <QBuffer>
#include <QImage>
#include <QScopeGuard>

#include <functional>

namespace {

const QString kField = QStringLiteral("%textfield:name=Customer:default=:textfield%");

class EditorBindingTest : public EditorTest
{
protected:
    // A formatted text of 3,000 paragraphs (125,000 characters): centred and
    // bold ones among them, and a macro far into it; it ends in "end".
    static std::unique_ptr<QTextDocument> longText()
    {
        auto document = std::make_unique<QTextDocument>();
        QTextCursor cursor(document.get());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        for (int i = 0; i < 3000; ++i) {
            if (i > 0)
                cursor.insertBlock(i % 7 == 0 ? centred : QTextBlockFormat(), QTextCharFormat());
            cursor.insertText(QStringLiteral("Paragraph %1 of a long letter, ").arg(i, 4), QTextCharFormat());
            cursor.insertText(i % 5 == 0 ? QStringLiteral("in bold") : QStringLiteral("in plain"),
                              i % 5 == 0 ? bold : QTextCharFormat());
            if (i == 2500)
                cursor.insertText(QStringLiteral(" %clipboard%"), QTextCharFormat());
        }
        cursor.insertText(QStringLiteral(" end"), QTextCharFormat());
        return document;
    }
};

TEST_F(EditorBindingTest, LoadingShowsMacrosAsChipsAndTypingSavesMacroStrings)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Dear ") + kField + QStringLiteral(","));
    show(snippet);
    EXPECT_EQ(view().toPlainText(), QStringLiteral("Dear ") + QChar::ObjectReplacementCharacter + QStringLiteral(","));
    ASSERT_EQ(chipCount(), 1);
    EXPECT_EQ(ChipText::chipsIn(*view().document()).first()->macroString(), kField);

    moveCaret(int(ChipText::length(*view().document())));
    QTest::keyClicks(&view(), " thanks");
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("Dear ") + kField + QStringLiteral(", thanks")));
    // The save echo keeps the chips and the caret where they are.
    EXPECT_EQ(chipCount(), 1);
    EXPECT_EQ(view().textCursor().position(), int(ChipText::length(*view().document())));
}

// Laying out a long text at once would hold the window still: it arrives a
// part at a time, read-only until it is all there, and then is the whole text.
TEST_F(EditorBindingTest, ALongTextIsShownAPartAtATimeAndThenWholeAndReadyToType)
{
    Snippet *snippet = formattedSnippet(*longText());
    show(snippet);
    const qsizetype wholeLength = ChipText::length(*snippet->attributedStringTextWithAttachmetns());
    EXPECT_LT(ChipText::length(*view().document()), wholeLength / 2);
    EXPECT_TRUE(view().isReadOnly());

    ASSERT_TRUE(waitUntil([this] { return !view().isReadOnly(); }));
    EXPECT_TRUE(ChipText::sameContent(*view().document(), *snippet->attributedStringTextWithAttachmetns()));
    EXPECT_EQ(chipCount(), 1);
    EXPECT_FALSE(view().document()->isUndoAvailable()) << "the load of another snippet can be undone";
    moveCaret(int(wholeLength));
    QTest::keyClicks(&view(), "!");
    EXPECT_TRUE(waitUntil([snippet] { return snippet->plainText().endsWith(QLatin1String(" end!")); }));
}

// A picture is decoded as it is laid out: a short text of many pictures
// arrives in parts too, and whole.
TEST_F(EditorBindingTest, ATextOfManyPicturesIsShownAPartAtATime)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int i = 0; i < 30; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Picture %1 ").arg(i));
        RichText::insertAttachment(
            cursor, TextAttachment{png, QStringLiteral("p%1.png").arg(i), QString::fromLatin1(UniformType::png), {}});
    }
    Snippet *snippet = formattedSnippet(document);
    show(snippet);
    const auto picturesShown = [this] { return view().toPlainText().count(QChar::ObjectReplacementCharacter); };
    EXPECT_LT(picturesShown(), 30);
    ASSERT_TRUE(waitUntil([this] { return !view().isReadOnly(); }));
    EXPECT_EQ(picturesShown(), 30);
    EXPECT_TRUE(ChipText::sameContent(*view().document(), *snippet->attributedStringTextWithAttachmetns()));
}

// What arrives is always the text of the snippet selected now, as it is now.
TEST_F(EditorBindingTest, ALongTextStillArrivingGivesWayToAnotherSnippetOrToItsNewText)
{
    Snippet *snippet = formattedSnippet(*longText());
    Snippet *other = plainSnippet(QStringLiteral("short"));
    show(snippet);
    ASSERT_TRUE(view().isReadOnly());
    show(other);
    EXPECT_FALSE(view().isReadOnly());
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(view().toPlainText(), QStringLiteral("short"));

    show(snippet);
    ASSERT_TRUE(view().isReadOnly());
    QTextDocument changed;
    changed.setPlainText(QStringLiteral("Changed elsewhere"));
    snippet->setAttributedText(changed);
    EXPECT_TRUE(waitUntil([this] { return view().toPlainText() == QLatin1String("Changed elsewhere"); }));
    EXPECT_FALSE(view().isReadOnly());
}

// A macro inserted from the menu while the text arrives: the whole text is
// saved with it, never the part that was there, and no undo takes a part away.
TEST_F(EditorBindingTest, AnEditFromElsewhereWhileALongTextArrivesSavesTheWholeText)
{
    Snippet *snippet = formattedSnippet(*longText());
    show(snippet);
    ASSERT_TRUE(view().isReadOnly());
    moveCaret(0);
    view().insertMacro(MacroType::clipboard);
    view().undo();
    ASSERT_TRUE(waitUntil([this] { return !m_editor->hasPendingSave(); }));
    const QString saved = snippet->plainText();
    EXPECT_TRUE(saved.startsWith(QLatin1String("%clipboard%Paragraph"))) << saved.left(40).toStdString();
    EXPECT_TRUE(saved.endsWith(QLatin1String(" end")));
    EXPECT_EQ(saved.count(QLatin1String("Paragraph ")), 3000);
}

TEST_F(EditorBindingTest, EditThenSwitchingSnippetSavesTheFirstAtOnceAndLoadsTheSecond)
{
    Snippet *first = plainSnippet(QStringLiteral("first"));
    Snippet *second = plainSnippet(QStringLiteral("second"));
    SnippetEditorTextView::setSaveDelayMs(60000);
    show(first);
    moveCaret(5);
    QTest::keyClicks(&view(), "!");
    ASSERT_TRUE(m_editor->hasPendingSave());

    show(second);
    EXPECT_EQ(first->plainText(), QStringLiteral("first!"));
    EXPECT_EQ(view().toPlainText(), QStringLiteral("second"));
    // Undo never replays another snippet's edits.
    EXPECT_FALSE(view().document()->isUndoAvailable());
    moveCaret(6);
    QTest::keyClicks(&view(), "?");
    m_editor->flushPendingSave();
    EXPECT_EQ(second->plainText(), QStringLiteral("second?"));
    EXPECT_EQ(first->plainText(), QStringLiteral("first!"));
}

// The store's save takes the typing so far; a key that comes before the
// editor has heard back from the snippet stays, and is saved in turn.
TEST_F(EditorBindingTest, AKeyTypedRightAfterASaveIsKeptAndSaved)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Regards"));
    SnippetEditorTextView::setSaveDelayMs(60000);
    show(snippet);
    moveCaret(7);
    QTest::keyClicks(&view(), " fr");
    m_editor->flushPendingSave();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Regards fr"));
    QTest::keyClicks(&view(), "om");
    QCoreApplication::processEvents();
    EXPECT_EQ(view().toPlainText(), QStringLiteral("Regards from"));
    EXPECT_EQ(view().textCursor().position(), 12);
    m_editor->flushPendingSave();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Regards from"));
}

TEST_F(EditorBindingTest, ANewEditorTakesTheTextViewWithoutSavingItsTextIntoTheSnippetBefore)
{
    // The main window makes a new editor for every selected snippet and drops
    // the one before later.
    Snippet *first = plainSnippet(QStringLiteral("first"));
    Snippet *second = plainSnippet(QStringLiteral("second"));
    NavigationModel::shared().setSelectedSnippets({first});
    auto before = std::make_unique<SnippetEditorTextView>();
    before->show();
    before->setSnippet(first);
    moveCaret(5);
    QTest::keyClicks(&view(), QStringLiteral(" edit"));

    NavigationModel::shared().setSelectedSnippets({second});
    auto next = std::make_unique<SnippetEditorTextView>();
    next->show();
    next->setSnippet(second);
    // What was typed is saved into its own snippet at once.
    EXPECT_EQ(first->plainText(), QStringLiteral("first edit"));
    before.reset();
    EXPECT_EQ(first->plainText(), QStringLiteral("first edit"));
    EXPECT_EQ(second->plainText(), QStringLiteral("second"));
    EXPECT_EQ(view().parentWidget(), next.get());
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(view().toPlainText(), QStringLiteral("second"));

    QTest::keyClicks(&view(), QStringLiteral("!"));
    EXPECT_TRUE(waitUntil([&] { return second->plainText().contains(QLatin1Char('!')); }));
    EXPECT_EQ(first->plainText(), QStringLiteral("first edit"));
}

TEST_F(EditorBindingTest, PendingSavesCanBeRunBeforeAChipIsRewrittenElsewhere)
{
    Snippet *snippet = plainSnippet(QStringLiteral("a"));
    SnippetEditorTextView::setSaveDelayMs(60000);
    show(snippet);
    moveCaret(1);
    QTest::keyClicks(&view(), "b");
    SnippetEditorTextView::flushAllPendingSaves();
    EXPECT_FALSE(m_editor->hasPendingSave());
    EXPECT_EQ(snippet->plainText(), QStringLiteral("ab"));
}

TEST_F(EditorBindingTest, AChangeFromElsewhereDropsThePendingSaveAndShowsTheNewText)
{
    Snippet *snippet = plainSnippet(QStringLiteral("old"));
    SnippetEditorTextView::setSaveDelayMs(60000);
    show(snippet);
    moveCaret(3);
    QTest::keyClicks(&view(), "er");
    ASSERT_TRUE(m_editor->hasPendingSave());
    snippet->setPlainTextForPlainType(QStringLiteral("changed elsewhere"));
    EXPECT_TRUE(waitUntil([this] { return view().toPlainText() == QStringLiteral("changed elsewhere"); }));
    EXPECT_FALSE(m_editor->hasPendingSave());
}

// Selecting another snippet makes the detail's next editor before the last
// one goes: the one text view stays with the editor that shows it.
TEST_F(EditorBindingTest, AnEditorThatGoesAfterTheNextWasMadeLeavesItTheTextView)
{
    Snippet *first = plainSnippet(QStringLiteral("first"));
    Snippet *second = plainSnippet(QStringLiteral("second"));
    auto earlier = std::make_unique<SnippetEditorTextView>();
    earlier->setSnippet(first);
    earlier->show();
    auto later = std::make_unique<SnippetEditorTextView>();
    later->setSnippet(second);
    later->show();
    earlier.reset();
    EXPECT_EQ(view().parentWidget(), later.get());
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(view().toPlainText(), QStringLiteral("second"));
}

TEST_F(EditorBindingTest, WithoutASelectedSnippetEditsAreNotSaved)
{
    Snippet *snippet = plainSnippet(QStringLiteral("text"));
    show(snippet);
    NavigationModel::shared().setSelectedSnippets({});
    moveCaret(4);
    QTest::keyClicks(&view(), "s");
    EXPECT_FALSE(m_editor->hasPendingSave());
    EXPECT_EQ(snippet->plainText(), QStringLiteral("text"));
}

TEST_F(EditorBindingTest, ANewSnippetShowsWithItsWholeTextSelected)
{
    Snippet *snippet = plainSnippet(QStringLiteral("New Text"));
    snippet->setCreationDate(QDateTime::currentDateTime());
    show(snippet);
    EXPECT_EQ(view().textCursor().selectedText(), QStringLiteral("New Text"));
}

TEST_F(EditorBindingTest, OnlyTheCursorChipBeforeTheCaretIsKept)
{
    Snippet *snippet = plainSnippet(QStringLiteral("a%cursor%b"));
    show(snippet);
    moveCaret(3);
    view().insertMacro(MacroType::cursor);
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(view().toPlainText(), QStringLiteral("ab") + QChar::ObjectReplacementCharacter);
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("ab%cursor%")));
}

TEST_F(EditorBindingTest, ChipDuplicateAndRemoveAreEditsThatSave)
{
    Snippet *snippet = plainSnippet(QStringLiteral("x") + kField + QStringLiteral("y") + kField);
    show(snippet);
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    ASSERT_EQ(chips.size(), 2);
    // The copy lands right after the chip it was made from, not after an equal one elsewhere.
    view().duplicateChip(chips.first().get());
    EXPECT_EQ(view().toPlainText(),
              QStringLiteral("x") + QString(2, QChar::ObjectReplacementCharacter) + QStringLiteral("y")
                  + QChar::ObjectReplacementCharacter);
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("x") + kField + kField + QStringLiteral("y") + kField));

    view().removeChip(chips.last().get());
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("x") + kField + kField + QStringLiteral("y")));
    view().undo();
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("x") + kField + kField + QStringLiteral("y") + kField));
}

TEST_F(EditorBindingTest, FormattingAnUnchangedSelectionRestylesItsChips)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Hi ") + kField);
    Snippet *snippet = formattedSnippet(document);
    show(snippet);
    moveCaret(int(ChipText::length(*view().document())), 0);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    view().mergeCurrentCharFormat(bold);
    const std::shared_ptr<MacroTextAttachment> chip = ChipText::chipsIn(*view().document()).first();
    EXPECT_EQ(chip->attributes().fontWeight(), QFont::Bold);
    // Moving the caret into bold text restyles nothing.
    chip->setAttributes(QTextCharFormat());
    moveCaret(1);
    EXPECT_FALSE(chip->attributes().hasProperty(QTextFormat::FontWeight));
}

TEST(FormattingAttributesEqual, ComparesColoursFontAndUnderlineOnly)
{
    QTextCharFormat plain;
    plain.setFontPointSize(12);
    QTextCharFormat bigger = plain;
    bigger.setFontPointSize(14);
    QTextCharFormat underlined = plain;
    underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCharFormat red = plain;
    red.setForeground(Qt::red);
    QTextCharFormat anchor = plain;
    anchor.setToolTip(QStringLiteral("a"));
    QTextCharFormat otherTip = plain;
    otherTip.setToolTip(QStringLiteral("b"));
    EXPECT_TRUE(SnippetEditorTextView::formattingAttributesEqual(plain, plain));
    EXPECT_FALSE(SnippetEditorTextView::formattingAttributesEqual(plain, bigger));
    EXPECT_FALSE(SnippetEditorTextView::formattingAttributesEqual(plain, underlined));
    EXPECT_FALSE(SnippetEditorTextView::formattingAttributesEqual(plain, red));
    // The same keys with another value of a key that is not compared count as equal.
    EXPECT_TRUE(SnippetEditorTextView::formattingAttributesEqual(anchor, otherTip));
}

} // namespace

namespace {

// Text typed into a new snippet takes the font of its type at once.
TEST_F(EditorBindingTest, TypingIntoANewSnippetUsesTheFontOfItsType)
{
    const struct {
        CategoryType category;
        bool fixedPitch;
    } cases[] = {{CategoryType::Code, true}, {CategoryType::PlainText, false}, {CategoryType::Code, true}};
    show(plainSnippet(QStringLiteral("earlier text")));
    for (const auto &test : cases) {
        Snippet *fresh = controller().newSnippet(nullptr, test.category);
        ASSERT_NE(fresh, nullptr);
        show(fresh);
        view().setFocus();
        QTest::keyClicks(&view(), QStringLiteral("let"));
        ASSERT_EQ(view().toPlainText(), QStringLiteral("let"));
        const QFont typed = ChipText::formatOfCharacter(*view().document(), 0).font();
        EXPECT_EQ(QFontInfo(typed).fixedPitch(), test.fixedPitch) << typed.family().toStdString();
    }
}

} // namespace

namespace {

// However long typing runs on in the editor, what was typed goes with the
// store's next save, which comes within its delay of the first keystroke.
TEST_F(EditorBindingTest, WhatIsTypedIsSavedWithTheStoresNextSaveWhileTypingRunsOn)
{
    Snippet *snippet = plainSnippet(QStringLiteral("draft"));
    snippet->applyTitle(QStringLiteral("Draft"));
    ASSERT_TRUE(controller().save());
    // Pauses that never come: only the store's save takes the edits.
    SnippetEditorTextView::setSaveDelayMs(3600 * 1000);
    EditorSnippetSettingsView::setTitleSaveDelayMs(3600 * 1000);
    const auto restoreDelay = qScopeGuard([] { EditorSnippetSettingsView::setTitleSaveDelayMs(1000); });
    controller().setRequestedSaveDelayMs(50);
    show(snippet);
    EditorSnippetSettingsView bar(snippet);

    struct Edit {
        const char *where;
        std::function<void()> make;
        std::function<bool()> isInRecord;
    };
    const Edit edits[] = {
        {"the text",
         [this] {
             moveCaret(5);
             QTest::keyClicks(&view(), "s");
         },
         [snippet] { return snippet->plainText() == QLatin1String("drafts"); }},
        {"the title", [&bar] { bar.titleField()->setText(QStringLiteral("Drafts")); },
         [snippet] { return snippet->title() == QLatin1String("Drafts"); }},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.where);
        edit.make();
        EXPECT_TRUE(waitUntil([&] { return edit.isInRecord() && !controller().context()->hasChanges(); }))
            << "the edit waited for a pause in typing";
    }
}

} // namespace

namespace {

// Macro text typed out becomes its chip with the next save, in the editor
// that is open: the text reads as it will after the snippet is opened again.
TEST_F(EditorBindingTest, TypedMacroTextBecomesAChipWithoutReopeningTheSnippet)
{
    Snippet *snippet = plainSnippet(QStringLiteral("Paste: "));
    show(snippet);
    moveCaret(7);
    QTest::keyClicks(&view(), "%clipboard% done");
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("Paste: %clipboard% done")));
    ASSERT_TRUE(waitUntil([this] { return chipCount() == 1; })) << view().toPlainText().toStdString();
    EXPECT_EQ(ChipText::chipsIn(*view().document()).first()->macroString(), QStringLiteral("%clipboard%"));
    EXPECT_EQ(view().toPlainText(),
              QStringLiteral("Paste: ") + QChar::ObjectReplacementCharacter + QStringLiteral(" done"));
    // The caret stays after what was typed.
    EXPECT_EQ(view().textCursor().position(), int(ChipText::length(*view().document())));
}

} // namespace
