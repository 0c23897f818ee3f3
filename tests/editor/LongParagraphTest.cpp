#include "EditorTestSupport.h"
#include "editor/DisplayParagraphs.h"
#include "editor/TextEditorViewModel.h"
#include "macros/MacroType.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

#include <functional>

namespace {

// Words of varying length, so that breaks fall at different places.
QString words(int length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("word%1 ").arg(i % 97);
    text.truncate(length);
    return text;
}

// The longest block the document shows.
int longestBlock(const QTextDocument &document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

// The stored text of a document shown split: what the editor saves.
QString storedTextOf(const QTextDocument &shown)
{
    return DisplayParagraphs::storedText(shown)->toPlainText();
}

// Long paragraphs are shown in blocks of a few thousand characters and come
// back whole: spaces, no spaces at all, and characters of two halves.
TEST(DisplayParagraphsTest, LongParagraphsAreShownInShortBlocksAndJoinedBackWhole)
{
    const QString pair = QStringLiteral("\U0001F600");
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"words", QStringLiteral("Title\n") + words(9000) + QStringLiteral("\nEnd")},
        {"one long word", QString(9000, QLatin1Char('x'))},
        {"pairs", pair.repeated(4500)},
        {"short paragraphs", QStringLiteral("a\nb\n\nc")},
    };
    for (const auto &item : cases) {
        QTextDocument stored;
        stored.setPlainText(item.text);
        std::unique_ptr<QTextDocument> shown(stored.clone());
        DisplayParagraphs::splitLongParagraphs(*shown);
        if (longestBlock(stored) <= DisplayParagraphs::kLongestBlock) {
            EXPECT_EQ(shown->blockCount(), stored.blockCount()) << item.name;
            EXPECT_FALSE(DisplayParagraphs::holdsShownBreaks(*shown)) << item.name;
            continue;
        }
        EXPECT_LE(longestBlock(*shown), DisplayParagraphs::kLongestBlock) << item.name;
        for (QTextBlock block = shown->begin(); block.isValid(); block = block.next())
            EXPECT_FALSE(block.text().front().isLowSurrogate()) << item.name;
        EXPECT_EQ(storedTextOf(*shown), item.text) << item.name;
        EXPECT_FALSE(DisplayParagraphs::holdsShownBreaks(*DisplayParagraphs::storedText(*shown))) << item.name;
    }
}

class LongParagraphTest : public EditorTest
{
public:
    // What the editing cases below do to the view.
    using EditorTest::moveCaret;
    using EditorTest::view;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view(), key, modifiers);
    }

protected:
    void TearDown() override
    {
        TextEditorViewModel::resetForTesting();
        EditorTest::TearDown();
    }

    // "Start", a paragraph of 7,000 characters, "End".
    const QString m_text = QStringLiteral("Start\n") + words(7000) + QStringLiteral("\nEnd");

    // Where the first break that is only shown stands in the view.
    int firstShownBreak()
    {
        for (QTextBlock block = view().document()->begin(); block.isValid(); block = block.next()) {
            if (DisplayParagraphs::continuesParagraph(block))
                return block.position();
        }
        return -1;
    }

    void showWhole(Snippet *snippet)
    {
        show(snippet);
        ASSERT_TRUE(waitUntil([this] { return !view().isReadOnly(); }));
    }

    // The snippet saves `expected`, and shown again it reads the same, its
    // long paragraphs in short blocks.
    void expectSavedAndShownAgain(Snippet *snippet, const QString &expected)
    {
        EXPECT_TRUE(waitForSave(snippet, expected)) << snippet->plainText().left(40).toStdString();
        EXPECT_TRUE(ChipText::sameContent(*view().document(), *snippet->attributedStringTextWithAttachmetns()));
        show(plainSnippet(QStringLiteral("other")));
        showWhole(snippet);
        EXPECT_TRUE(ChipText::sameContent(*view().document(), *snippet->attributedStringTextWithAttachmetns()));
        EXPECT_EQ(snippet->plainText(), expected);
        EXPECT_LE(longestBlock(*view().document()), DisplayParagraphs::kLongestBlock);
    }
};

// Every way of changing the text around a break that is only shown leaves the
// stored text as the user sees it: nothing added at the break, nothing lost.
// Before and after each edit, the long paragraph is shown in short blocks.
TEST_F(LongParagraphTest, EditsAroundAShownBreakKeepTheStoredTextAsTyped)
{
    // `at` is the break's position in the view; in the stored text it stands at `at - 1`.
    const struct {
        const char *name;
        std::function<void(LongParagraphTest &, int at)> edit;
        std::function<QString(QString text, int at)> expected;
    } cases[] = {
        {"Return inside the continuing block",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at + 10);
             t.key(Qt::Key_Return);
         },
         [](QString text, int at) { return text.insert(at - 1 + 10, QLatin1Char('\n')); }},
        {"Return at the start of the continuing block",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at);
             t.key(Qt::Key_Return);
         },
         [](QString text, int at) { return text.insert(at - 1, QLatin1Char('\n')); }},
        {"Return twice and a word at the end of the block before",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at - 1);
             t.key(Qt::Key_Return);
             t.key(Qt::Key_Return);
             QTest::keyClicks(&t.view(), "new");
         },
         [](QString text, int at) { return text.insert(at - 1, QStringLiteral("\n\nnew")); }},
        {"Return inside the continuing block, then Backspace across the break before it",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at + 10);
             t.key(Qt::Key_Return);
             t.moveCaret(at);
             t.key(Qt::Key_Backspace);
         },
         [](QString text, int at) { return text.insert(at - 1 + 10, QLatin1Char('\n')).remove(at - 2, 1); }},
        {"Backspace across the break",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at);
             t.key(Qt::Key_Backspace);
             t.key(Qt::Key_Backspace);
         },
         [](QString text, int at) { return text.remove(at - 3, 2); }},
        {"Delete across the break",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at - 1);
             t.key(Qt::Key_Delete);
         },
         [](QString text, int at) { return text.remove(at - 1, 1); }},
        {"a selection across the break typed over",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at + 5, at - 5);
             QTest::keyClicks(&t.view(), "Z");
         },
         [](QString text, int at) { return text.replace(at - 5, 9, QStringLiteral("Z")); }},
        {"select all and type",
         [](LongParagraphTest &t, int) {
             t.key(Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(&t.view(), "Z");
         },
         [](QString, int) { return QStringLiteral("Z"); }},
        {"paste of a text with a break at the break",
         [](LongParagraphTest &t, int at) {
             QGuiApplication::clipboard()->setText(QStringLiteral("P\nQ"));
             t.moveCaret(at);
             t.view().paste();
         },
         [](QString text, int at) { return text.insert(at - 1, QStringLiteral("P\nQ")); }},
        {"paste of a text without breaks inside the continuing block",
         [](LongParagraphTest &t, int at) {
             QGuiApplication::clipboard()->setText(QStringLiteral("PQ"));
             t.moveCaret(at + 3);
             t.view().paste();
         },
         [](QString text, int at) { return text.insert(at - 1 + 3, QStringLiteral("PQ")); }},
        {"paste of a long paragraph with a break",
         [](LongParagraphTest &t, int at) {
             QGuiApplication::clipboard()->setText(words(5000) + QStringLiteral("\nX"));
             t.moveCaret(at + 3);
             t.view().paste();
         },
         [](QString text, int at) { return text.insert(at - 1 + 3, words(5000) + QStringLiteral("\nX")); }},
        {"a word, Return, and undo of the Return",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at + 10);
             QTest::keyClicks(&t.view(), "ab");
             t.key(Qt::Key_Return);
             t.key(Qt::Key_Z, Qt::ControlModifier);
         },
         [](QString text, int at) { return text.insert(at - 1 + 10, QStringLiteral("ab")); }},
        {"Backspace across the break, undo and redo",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at);
             t.key(Qt::Key_Backspace);
             t.key(Qt::Key_Z, Qt::ControlModifier);
             t.moveCaret(at + 10);
             t.key(Qt::Key_Return);
             t.key(Qt::Key_Z, Qt::ControlModifier);
             t.view().redo();
         },
         [](QString text, int at) { return text.insert(at - 1 + 10, QLatin1Char('\n')); }},
        {"a macro inserted at the break",
         [](LongParagraphTest &t, int at) {
             t.moveCaret(at);
             t.view().insertMacro(MacroType::clipboard);
         },
         [](QString text, int at) { return text.insert(at - 1, MacroTypes::defaultTemplate(MacroType::clipboard)); }},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        Snippet *snippet = plainSnippet(m_text);
        show(snippet);
        ASSERT_TRUE(waitUntil([this] { return !view().isReadOnly(); }));
        ASSERT_LE(longestBlock(*view().document()), DisplayParagraphs::kLongestBlock);
        const int at = firstShownBreak();
        ASSERT_GT(at, 0);
        item.edit(*this, at);
        expectSavedAndShownAgain(snippet, item.expected(m_text, at));
    }
}

// A paragraph that grows too long by typing or pasting short pieces is shown
// in short blocks at once, with the caret where it was and the text as typed;
// undo and redo take back and bring back what was typed.
TEST_F(LongParagraphTest, AParagraphThatGrowsTooLongIsShownInShortBlocksAsItGrows)
{
    const QString text
        = QStringLiteral("Start\n") + words(DisplayParagraphs::kLongestBlock - 5) + QStringLiteral("\nEnd");
    const int paragraphEnd = int(text.indexOf(QStringLiteral("\nEnd")));
    const QString typed = QStringLiteral("abcdefghij");
    const struct {
        const char *name;
        int at;
        std::function<void(LongParagraphTest &)> grow;
        std::function<void(LongParagraphTest &)> after;
        QString expected;
    } cases[] = {
        {"typed at its end", paragraphEnd, [&](LongParagraphTest &t) { QTest::keyClicks(&t.view(), typed); }, nullptr,
         QString(text).insert(paragraphEnd, typed + QStringLiteral("XY"))},
        {"typed in its middle", 1500, [&](LongParagraphTest &t) { QTest::keyClicks(&t.view(), typed); }, nullptr,
         QString(text).insert(1500, typed + QStringLiteral("XY"))},
        {"pasted in short pieces", 1500,
         [&](LongParagraphTest &t) {
             QGuiApplication::clipboard()->setText(QStringLiteral("01234"));
             t.view().paste();
             t.view().paste();
         },
         nullptr, QString(text).insert(1500, QStringLiteral("0123401234XY"))},
        {"typed and undone", paragraphEnd, [&](LongParagraphTest &t) { QTest::keyClicks(&t.view(), typed); },
         [](LongParagraphTest &t) {
             while (t.view().document()->isUndoAvailable())
                 t.key(Qt::Key_Z, Qt::ControlModifier);
         },
         QString(text).insert(paragraphEnd, QStringLiteral("XY"))},
        {"typed, undone and redone", paragraphEnd, [&](LongParagraphTest &t) { QTest::keyClicks(&t.view(), typed); },
         [](LongParagraphTest &t) {
             while (t.view().document()->isUndoAvailable())
                 t.key(Qt::Key_Z, Qt::ControlModifier);
             while (t.view().document()->isRedoAvailable())
                 t.view().redo();
         },
         QString(text).insert(paragraphEnd, typed + QStringLiteral("XY"))},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        Snippet *snippet = plainSnippet(text);
        showWhole(snippet);
        ASSERT_EQ(firstShownBreak(), -1);
        moveCaret(item.at);
        item.grow(*this);
        EXPECT_TRUE(waitUntil([this] { return longestBlock(*view().document()) <= DisplayParagraphs::kLongestBlock; }));
        EXPECT_GT(firstShownBreak(), 0);
        if (item.after)
            item.after(*this);
        // What is typed next lands where the caret was left.
        QTest::keyClicks(&view(), "XY");
        expectSavedAndShownAgain(snippet, item.expected);
    }
}

// Keys that delete a word or to the end of a line do at a shown break what
// they do at the same place of a paragraph shown whole, and a key that
// deletes nothing there leaves nothing to undo.
TEST_F(LongParagraphTest, DeletingKeysAtAShownBreakDoWhatTheyDoInAParagraph)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int fromBreak;
    } cases[] = {
        {"Ctrl+Shift+Backspace at the continuing block's start", Qt::Key_Backspace,
         Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"Ctrl+Backspace at the continuing block's start", Qt::Key_Backspace, Qt::ControlModifier, 0},
        {"Shift+Backspace at the continuing block's start", Qt::Key_Backspace, Qt::ShiftModifier, 0},
        {"Ctrl+Shift+Delete at the end of the block before", Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier,
         -1},
        {"Ctrl+Delete at the end of the block before", Qt::Key_Delete, Qt::ControlModifier, -1},
        {"Ctrl+K at the end of the block before", Qt::Key_K, Qt::ControlModifier, -1},
        {"Ctrl+K inside the block before", Qt::Key_K, Qt::ControlModifier, -20},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        Snippet *snippet = plainSnippet(m_text);
        showWhole(snippet);
        const int at = firstShownBreak();
        ASSERT_GT(at, 0);
        const int caret = at + item.fromBreak;
        // The same place of the text in a view that shows the paragraph whole.
        QTextEdit whole;
        whole.setPlainText(m_text);
        QTextCursor place(whole.document());
        place.setPosition(caret > at - 1 ? caret - 1 : caret);
        whole.setTextCursor(place);
        QTest::keyClick(&whole, item.key, item.modifiers);
        const QString expected = whole.toPlainText();

        moveCaret(caret);
        key(item.key, item.modifiers);
        if (expected == m_text) {
            EXPECT_FALSE(view().document()->isUndoAvailable());
            EXPECT_EQ(firstShownBreak(), at);
        }
        expectSavedAndShownAgain(snippet, expected);
    }
}

// What leaves the editor by copy holds the paragraph without the breaks it is shown with.
TEST_F(LongParagraphTest, ACopyAcrossAShownBreakHoldsTheParagraphWhole)
{
    show(plainSnippet(m_text));
    const int at = firstShownBreak();
    ASSERT_GT(at, 0);
    moveCaret(at + 20, at - 20);
    view().copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_text.mid(at - 20, 39));
}

// A paragraph's alignment set from any of its shown blocks is the paragraph's,
// and its shown breaks stay breaks that are only shown.
TEST_F(LongParagraphTest, AlignmentSetInAContinuingBlockCentresTheWholeParagraph)
{
    QTextDocument text;
    text.setPlainText(m_text);
    Snippet *snippet = formattedSnippet(text);
    show(snippet);
    const int at = firstShownBreak();
    ASSERT_GT(at, 0);
    moveCaret(at + 10);
    TextEditorViewModel::shared().setTextAlignment(Qt::AlignHCenter);
    QTest::keyClicks(&view(), "x");
    const QString expected = QString(m_text).insert(at - 1 + 10, QLatin1Char('x'));
    ASSERT_TRUE(waitForSave(snippet, expected));
    const QTextDocument *stored = snippet->attributedStringTextWithAttachmetns();
    EXPECT_EQ(stored->blockCount(), 3);
    EXPECT_EQ(stored->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_NE(stored->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// The blocks of a long paragraph read as lines of one paragraph: no space
// between them, and those of a list item indented as its text, without a
// bullet of their own. What is stored keeps the paragraphs' spacing and list,
// and a break typed in a list item's continuing block makes a new item.
TEST_F(LongParagraphTest, TheBlocksOfAParagraphReadAsOneParagraphWithItsSpacingAndList)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextBlockFormat spaced;
    spaced.setTopMargin(12);
    spaced.setBottomMargin(12);
    cursor.setBlockFormat(spaced);
    cursor.insertText(QStringLiteral("Start"));
    cursor.insertBlock(spaced);
    cursor.insertText(words(7000));
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(2);
    cursor.createList(bullets);
    cursor.insertText(words(7000));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("End"));
    Snippet *snippet = formattedSnippet(text);
    showWhole(snippet);

    QTextDocument *shown = view().document();
    QAbstractTextDocumentLayout *layout = shown->documentLayout();
    int breaks = 0;
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
        if (!DisplayParagraphs::continuesParagraph(block))
            continue;
        ++breaks;
        const QTextBlock before = block.previous();
        EXPECT_NEAR(layout->blockBoundingRect(before).bottom(), layout->blockBoundingRect(block).top(), 0.5)
            << "between blocks at " << block.position();
        EXPECT_EQ(block.textList(), nullptr);
        QTextBlock paragraph = before;
        while (DisplayParagraphs::continuesParagraph(paragraph))
            paragraph = paragraph.previous();
        EXPECT_NEAR(layout->blockBoundingRect(paragraph).left(), layout->blockBoundingRect(block).left(), 0.5)
            << "indent of the block at " << block.position();
    }
    EXPECT_GE(breaks, 4);
    QTextBlock item = shown->lastBlock().previous();
    while (DisplayParagraphs::continuesParagraph(item))
        item = item.previous();
    ASSERT_NE(item.textList(), nullptr);
    EXPECT_GT(layout->blockBoundingRect(item).left(), 1);

    // A key in the list item's continuing block saves the text with its spacing and one list item.
    QTextBlock continuing = item.next();
    ASSERT_TRUE(DisplayParagraphs::continuesParagraph(continuing));
    moveCaret(continuing.position() + 10);
    QTest::keyClicks(&view(), "x");
    ASSERT_TRUE(waitUntil([&] {
        return snippet->plainText().count(QLatin1Char('x')) == text.toPlainText().count(QLatin1Char('x')) + 1;
    }));
    {
        const QTextDocument *stored = snippet->attributedStringTextWithAttachmetns();
        ASSERT_EQ(stored->blockCount(), 4);
        for (const int number : {0, 1}) {
            EXPECT_EQ(stored->findBlockByNumber(number).blockFormat().topMargin(), 12) << number;
            EXPECT_EQ(stored->findBlockByNumber(number).blockFormat().bottomMargin(), 12) << number;
        }
        ASSERT_NE(stored->findBlockByNumber(2).textList(), nullptr);
        EXPECT_EQ(stored->findBlockByNumber(2).textList()->count(), 1);
    }

    // Return there makes a second item of the list.
    moveCaret(continuing.position() + 20);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return snippet->attributedStringTextWithAttachmetns()->blockCount() == 5; }));
    const QTextDocument *stored = snippet->attributedStringTextWithAttachmetns();
    ASSERT_NE(stored->findBlockByNumber(3).textList(), nullptr);
    EXPECT_EQ(stored->findBlockByNumber(3).textList(), stored->findBlockByNumber(2).textList());
    EXPECT_EQ(stored->findBlockByNumber(3).textList()->count(), 2);
    EXPECT_EQ(stored->findBlockByNumber(1).blockFormat().bottomMargin(), 12);
}

// Keys typed while a long text still arrives are taken, in order, at the
// caret shown, once it is all there; an undo then takes them back.
TEST_F(LongParagraphTest, KeysTypedWhileALongTextArrivesReachTheText)
{
    const QString text = words(300'000);
    Snippet *snippet = plainSnippet(text);
    show(snippet);
    ASSERT_TRUE(view().isReadOnly()) << "the text arrives at once";
    QTest::keyClicks(&view(), "abc");
    QTest::keyClick(&view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !view().isReadOnly(); }));
    const QString expected = QStringLiteral("abc\n") + text;
    EXPECT_TRUE(waitForSave(snippet, expected)) << snippet->plainText().left(20).toStdString();
    EXPECT_EQ(view().textCursor().position(), 4);

    for (int step = 0; step < 10 && view().document()->isUndoAvailable(); ++step)
        QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitForSave(snippet, text)) << snippet->plainText().left(20).toStdString();
}

} // namespace
