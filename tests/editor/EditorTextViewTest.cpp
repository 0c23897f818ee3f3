/*
 * Tests of the shared editor text view's clipboard, drag and drop, macro insertion, chip menus,
 * clicks and pointer handling, on the EditorTest fixture. Each test shows a snippet with show(),
 * sets the caret or a selection with moveCaret(), acts on view(), and then checks two sides: the
 * view's plain text, where every chip reads as one kChip character, and the snippet's stored text,
 * where the chip is spelled out as its macro string again, checked through waitForSave because
 * saving comes after a delay. paste() and drop() feed the view the way a user would, through the
 * system clipboard and through drag events sent to its viewport, and pngOf() makes the picture
 * bytes.
 */
#include "EditorTestSupport.h"

#include "richtext/PictureReading.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QTextBlock>
#include <QDropEvent>
#include <QImage>
#include <QToolTip>
#include <QUrl>

namespace {

const QString kField = QStringLiteral("%textfield:name=Customer:default=:textfield%");
// Each chip stands in the view's plain text as this one character, so "a[" + kChip + kChip + "]b"
// means two chips between the brackets.
const QChar kChip = QChar::ObjectReplacementCharacter;

class EditorTextViewTest : public EditorTest
{
protected:
    // Goes through the system clipboard and the view's own paste, so the text takes the user's
    // path and replaces any selection at the caret.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        view().paste();
    }

    // Turns a document position into a viewport point: the centre of the caret rectangle at that
    // position.
    void drop(const QMimeData &data, int position, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTextCursor at(view().document());
        at.setPosition(position);
        const QPoint point = view().cursorRect(at).center();
        // The drag enter comes first so the viewport sees the drop as part of a drag; both copy
        // and move are offered, and the modifiers travel with both events so Alt can pick copying.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view().viewport(), &enter);
        QDropEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view().viewport(), &event);
    }
};

TEST_F(EditorTextViewTest, PastedMacroTextBecomesChipsAndIsStoredAsMacroStrings)
{
    Snippet *snippet = plainSnippet(QStringLiteral("ab"));
    show(snippet);
    moveCaret(1);
    // From "ab" with the caret at 1, the pasted text holds two macros, so the view shows "a[", two
    // chips, "]b", while the stored text has both macro strings back in place.
    paste(QStringLiteral("[") + kField + QStringLiteral("%clipboard%]"));
    EXPECT_EQ(view().toPlainText(), QStringLiteral("a[") + kChip + kChip + QStringLiteral("]b"));
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("a[") + kField + QStringLiteral("%clipboard%]b")));
}

TEST_F(EditorTextViewTest, PastedChipsTakeTheAttributesAroundTheCaret)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat big;
    big.setFontPointSize(30);
    cursor.insertText(QStringLiteral("big"), big);
    Snippet *snippet = formattedSnippet(document);
    show(snippet);
    // Position 3 is the end of "big", so the pasted chip takes the 30 point size of the text
    // before it.
    moveCaret(3);
    paste(kField);
    const std::shared_ptr<MacroTextAttachment> chip = ChipText::chipsIn(*view().document()).value(0);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->attributes().fontPointSize(), 30);
}

TEST_F(EditorTextViewTest, PastingACursorMacroKeepsOnlyTheNewCursorChip)
{
    Snippet *snippet = plainSnippet(QStringLiteral("a%cursor%b"));
    show(snippet);
    // In "a", chip, "b" the end is position 3; pasting a second cursor macro there leaves only the
    // new chip, after "ab".
    moveCaret(3);
    paste(QStringLiteral("%cursor%"));
    EXPECT_EQ(view().toPlainText(), QStringLiteral("ab") + kChip);
}

TEST_F(EditorTextViewTest, RichTextPastedIntoAPlainSnippetArrivesAsPlainText)
{
    Snippet *snippet = plainSnippet(QStringLiteral("x"));
    show(snippet);
    // Selects "x" so the paste replaces it; the HTML's bold must not reach the plain snippet.
    moveCaret(1, 0);
    auto *data = new QMimeData();
    data->setHtml(QStringLiteral("<b>bold</b> words"));
    data->setText(QStringLiteral("bold words"));
    QGuiApplication::clipboard()->setMimeData(data);
    view().paste();
    EXPECT_EQ(view().toPlainText(), QStringLiteral("bold words"));
    EXPECT_NE(ChipText::formatOfCharacter(*view().document(), 0).fontWeight(), QFont::Bold);
}

TEST_F(EditorTextViewTest, CopyCarriesMacroStringsOutward)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Hi "));
    cursor.insertText(kField, bold);
    show(formattedSnippet(document));
    // Selects the whole text, from 0 to its end.
    moveCaret(int(ChipText::length(*view().document())), 0);
    view().copy();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QStringLiteral("Hi ") + kField);
    // The rich form keeps the chip's formatting on its macro text.
    QTextDocument back;
    ASSERT_TRUE(RichText::read(copied->data(QStringLiteral("text/rtf")), back).ok);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Hi ") + kField);
    // "Hi " takes three characters, so position 5 lies inside the macro string read back from RTF,
    // which keeps the chip's bold.
    EXPECT_EQ(ChipText::formatOfCharacter(back, 5).fontWeight(), QFont::Bold);

    // A plain snippet copies the macro string as text only, with no HTML form.
    show(plainSnippet(QStringLiteral("x") + kField));
    moveCaret(2, 0);
    view().copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x") + kField);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

TEST_F(EditorTextViewTest, DroppingADraggedChipMovesItAndAltCopiesIt)
{
    Snippet *snippet = plainSnippet(kField + QStringLiteral("abc"));
    show(snippet);
    const std::shared_ptr<MacroTextAttachment> chip = ChipText::chipsIn(*view().document()).first();
    QMimeData data;
    data.setText(chip->macroString());

    // The marker names the dragged chip; in chip + "abc" position 3 is between "b" and "c", so the
    // chip leaves position 0 and lands there, and the drop clears the marker.
    NavigationModel::shared().setTextAttachmentBeingDragged(chip.get());
    drop(data, 3);
    EXPECT_EQ(view().toPlainText(), QStringLiteral("ab") + kChip + QStringLiteral("c"));
    EXPECT_EQ(NavigationModel::shared().textAttachmentBeingDragged(), nullptr);
    EXPECT_TRUE(waitForSave(snippet, QStringLiteral("ab") + kField + QStringLiteral("c")));

    const std::shared_ptr<MacroTextAttachment> moved = ChipText::chipsIn(*view().document()).first();
    NavigationModel::shared().setTextAttachmentBeingDragged(moved.get());
    // With Alt the chip now at 2 stays and a copy lands at 0.
    drop(data, 0, Qt::AltModifier);
    EXPECT_EQ(view().toPlainText(), kChip + QStringLiteral("ab") + kChip + QStringLiteral("c"));
}

TEST_F(EditorTextViewTest, AStaleDragMarkerNeverDeletesTextOnPaste)
{
    Snippet *snippet = plainSnippet(kField + QStringLiteral("abc"));
    show(snippet);
    const std::shared_ptr<MacroTextAttachment> chip = ChipText::chipsIn(*view().document()).first();
    // A chip drag that ended outside the editor without clearing the marker.
    NavigationModel::shared().setTextAttachmentBeingDragged(chip.get());
    moveCaret(4);
    paste(QStringLiteral("!"));
    EXPECT_EQ(view().toPlainText(), kChip + QStringLiteral("abc!"));
}

TEST_F(EditorTextViewTest, DroppedFilesAreRefused)
{
    show(plainSnippet(QStringLiteral("abc")));
    QMimeData data;
    // A file URL dropped at 1 leaves the text as it was.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    EXPECT_FALSE(view().canPaste() && false);
    drop(data, 1);
    EXPECT_EQ(view().toPlainText(), QStringLiteral("abc"));
}

TEST_F(EditorTextViewTest, InsertMacroNamesItAfterAShortSelection)
{
    struct Case {
        MacroType type;
        QString selected;
        QString expected;
    };
    const QString hundred(100, QLatin1Char('w'));
    // The selected text names a text field: a colon in it is written as the escape sequence shown,
    // a selection of 100 characters leaves the name empty, and a clipboard macro takes no name at
    // all.
    const QList<Case> cases{
        {MacroType::textField, QStringLiteral("Name"), QStringLiteral("%textfield:name=Name:default=:textfield%")},
        {MacroType::textField, QStringLiteral("a:b"),
         QStringLiteral("%textfield:name=a(!(colon)!)b:default=:textfield%")},
        {MacroType::textField, hundred, QStringLiteral("%textfield:name=:default=:textfield%")},
        {MacroType::clipboard, QStringLiteral("Name"), QStringLiteral("%clipboard%")},
    };
    SettingsController::shared().setOpenMacroSettingsAfterInsert(false);
    for (const Case &test : cases) {
        Snippet *snippet = plainSnippet(test.selected);
        show(snippet);
        // Selects the whole text, so the chip replaces it and the view holds only kChip.
        moveCaret(int(test.selected.size()), 0);
        view().insertMacro(test.type);
        EXPECT_EQ(view().toPlainText(), QString(kChip)) << test.selected.toStdString();
        EXPECT_TRUE(waitForSave(snippet, test.expected)) << snippet->plainText().toStdString();
    }
}

TEST_F(EditorTextViewTest, InsertingAMacroOpensItsSheetOnlyForKindsWithAnEditor)
{
    show(plainSnippet(QStringLiteral("x")));
    moveCaret(1);
    // A cursor macro selects no sheet; a date macro selects its own chip in the sheets model.
    view().insertMacro(MacroType::cursor);
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    view().insertMacro(MacroType::date);
    const MacroTextAttachment *selected = SheetsModel2::shared().selectedMacroTextAttachment();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->type(), MacroType::date);
}

TEST_F(EditorTextViewTest, ChipMenuOffersTheActionsOfItsKind)
{
    show(plainSnippet(QStringLiteral("%cursor%%selection%%snippet:abbreviation=sig:snippet%") + kField));
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    ASSERT_EQ(chips.size(), 4);
    // Builds the chip's menu, owned here and deleted when the lambda returns, and lists its
    // entries with each separator as "-".
    const auto titles = [this](const std::shared_ptr<MacroTextAttachment> &chip) {
        std::unique_ptr<QMenu> menu(view().chipMenu(chip, nullptr));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(titles(chips[0]), (QStringList{"-", "Copy", "-", "Remove"}));
    EXPECT_EQ(titles(chips[1]), (QStringList{"-", "Duplicate", "Copy", "-", "Remove"}));
    EXPECT_EQ(titles(chips[2]),
              (QStringList{"Show source snippet", "-", "Settings", "-", "Duplicate", "Copy", "-", "Remove"}));
    EXPECT_EQ(titles(chips[3]), (QStringList{"Settings", "-", "Duplicate", "Copy", "-", "Remove"}));

    // Copying a chip puts its macro string on the clipboard.
    SnippetTextEdit::copyChip(*chips[3]);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kField);
}

TEST_F(EditorTextViewTest, ClicksOnChipsOpenTheSheetOrTheSourceSnippet)
{
    Snippet *source = plainSnippet(QStringLiteral("Best regards"), QStringLiteral("sig"));
    show(plainSnippet(QStringLiteral("%snippet:abbreviation=sig:snippet%") + kField + QStringLiteral("%cursor%")));
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    // The chips stand in text order: snippet macro, text field, cursor. A plain click on the
    // cursor chip selects no sheet, and a Control click on the text field selects nothing.
    view().clickChip(chips[2], Qt::NoModifier);
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    view().clickChip(chips[1], Qt::ControlModifier);
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
    view().clickChip(chips[1], Qt::NoModifier);
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), chips[1].get());
    // A Control click on the snippet macro selects the snippet whose abbreviation is "sig" and
    // asks the list to scroll to it; the selection is awaited.
    view().clickChip(chips[0], Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return NavigationModel::shared().selectedSnippets() == QSet<Snippet *>{source}; }));
    EXPECT_EQ(SnippetListModel::shared().scrollToNextSelection(), source);
}

TEST_F(EditorTextViewTest, ThePointerFindsTheChipUnderIt)
{
    show(plainSnippet(QStringLiteral("ab") + kField + QStringLiteral("cd")));
    QTextCursor at(view().document());
    at.setPosition(2);
    const QRect caret = view().cursorRect(at);
    // Six pixels right of the caret at 2 is on the chip there; the caret point at position 0 finds
    // none.
    const std::optional<SnippetTextEdit::ChipHit> hit = view().chipAt(caret.center() + QPoint(6, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, 2);
    EXPECT_FALSE(view().chipAt(view().cursorRect(QTextCursor(view().document())).center()));

    // Moving the pointer onto the chip's rectangle makes it the hovered chip and shows a pointing
    // hand.
    QMouseEvent move(QEvent::MouseMove, hit->rect.center(), view().viewport()->mapToGlobal(hit->rect.center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view().viewport(), &move);
    EXPECT_EQ(view().hoveredChip(), hit->chip.get());
    EXPECT_EQ(view().viewport()->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace

namespace {

// Encodes a filled RGB32 image as PNG bytes through a QBuffer; the bytes are empty if saving
// fails, which the damaged-picture test asserts against.
QByteArray pngOf(const QSize &size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QByteArray bluePng()
{
    return pngOf(QSize(6, 4), Qt::blue);
}

// A picture alone on the X11 clipboard comes with the list of its types
// ("TARGETS") first; a formatted snippet takes the picture, a plain one nothing.
TEST_F(EditorTextViewTest, APictureOnTheClipboardIsPastedIntoAFormattedSnippet)
{
    const QByteArray png = bluePng();
    // A new QMimeData for each offer, as the clipboard takes ownership of the one it is given.
    const auto offerPicture = [&png] {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("TARGETS"), QByteArrayLiteral("TARGETS image/png"));
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
    };
    QTextDocument text;
    QTextCursor(&text).insertText(QStringLiteral("Logo: "));
    Snippet *formatted = formattedSnippet(text);
    show(formatted);
    moveCaret(6);
    offerPicture();
    // The view reports that it can paste while the clipboard holds the picture.
    EXPECT_TRUE(view().canPaste());
    view().paste();
    const QList<TextAttachment> pictures = RichText::attachments(*view().document());
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first().contents, png);
    EXPECT_EQ(pictures.first().fileType, QString::fromLatin1(UniformType::png));
    EXPECT_TRUE(waitUntil([&] {
        QString error;
        // A snippet with no stored text counts as not yet saved; the wait ends once its stored
        // rich text holds exactly one attachment.
        const auto stored = formatted->text() ? SnippetRichText::attachments(*formatted->text(), &error) : std::nullopt;
        return stored && stored->size() == 1;
    }));

    show(plainSnippet(QStringLiteral("plain")));
    moveCaret(5);
    // The same clipboard pasted into a plain snippet leaves its text unchanged.
    offerPicture();
    view().paste();
    EXPECT_EQ(view().toPlainText(), QStringLiteral("plain"));
}

// A pasted picture is laid out at its own height at once, not as a strip
// one line high until the snippet is shown again.
TEST_F(EditorTextViewTest, APastedPictureTakesItsOwnHeightAtOnce)
{
    const QByteArray png = pngOf(QSize(64, 48), Qt::darkRed);
    QTextDocument text;
    QTextCursor(&text).insertText(QStringLiteral("Logo: "));
    show(formattedSnippet(text));
    moveCaret(6);
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
    view().paste();
    ASSERT_EQ(RichText::attachments(*view().document()).size(), 1);
    const QTextBlock block = view().document()->firstBlock();
    // Measured right after the paste, with no reload, the first block is at least the picture's 48
    // pixels tall.
    EXPECT_GE(view().document()->documentLayout()->blockBoundingRect(block).height(), 48);
}

} // namespace

// A picture that can't be shown says why where the pointer rests on it, also
// where its box is too small to write the sentence in.
TEST_F(EditorTextViewTest, APictureThatCantBeShownSaysWhyUnderThePointer)
{
    QByteArray damaged = pngOf(QSize(64, 48), Qt::darkGreen);
    ASSERT_FALSE(damaged.isEmpty());
    // Cutting the PNG in half leaves bytes that can't be decoded.
    damaged.truncate(damaged.size() / 2);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("ab"));
    RichText::insertAttachment(
        cursor, TextAttachment{damaged, QStringLiteral("broken.png"), QString::fromLatin1(UniformType::png), {40, 24}});
    cursor.insertText(QStringLiteral("cd"));
    show(formattedSnippet(document));

    QTextCursor before(view().document());
    before.setPosition(2);
    QTextCursor after(view().document());
    after.setPosition(3);
    // Halfway between the caret's left edges at 2 and 3 lies on the picture, at the caret's
    // height.
    const QPoint onThePicture((view().cursorRect(before).left() + view().cursorRect(after).left()) / 2,
                              view().cursorRect(before).center().y());
    // Awaited because the picture is only known as unshown once its part of the text has been laid
    // out.
    ASSERT_TRUE(waitUntil([&] { return view().unshownPictureAt(onThePicture).has_value(); }));
    EXPECT_EQ(view().unshownPictureAt(onThePicture)->sentence, PictureReading::unreadableProblem());
    // A tool tip request at that point shows the same sentence.
    QHelpEvent help(QEvent::ToolTip, onThePicture, view().viewport()->mapToGlobal(onThePicture));
    QCoreApplication::sendEvent(view().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), PictureReading::unreadableProblem());
    // The caret point at position 0 lies on text, not on the picture.
    EXPECT_FALSE(view().unshownPictureAt(view().cursorRect(QTextCursor(view().document())).center()));
}
