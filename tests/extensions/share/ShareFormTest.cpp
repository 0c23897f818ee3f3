/*
 * Drives the share tool's form and its readers of shared input against the store that StoreTest
 * provides. Each test hands text, a file, clipboard data or a picture to the form or to
 * SharedText, then checks the form's widgets or the snippets that were written. Before each test
 * the fixture builds a fresh ShareForm over the store's controller and loads its view, and it
 * drops the form before the store is torn down. share() wraps text in a QTextDocument for
 * setSharedText, and chooseType() selects and applies a snippet type. storedSnippets() reopens the
 * store, so the checks see what was saved and not the objects still held in memory.
 */
#include "extensions/share/ShareForm.h"

#include "../../store/StoreTestSupport.h"
#include "extensions/share/SharedText.h"
#include "richtext/RichText.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/SnippetRichText.h"
#include "store/SqliteDatabase.h"
#include "support/DarkPalette.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <sys/stat.h>

namespace {

class ShareTest : public StoreTest
{
protected:
    // The base set-up runs first because the form is built over controller(). A failed view load
    // stops the test and prints the loader's message.
    void SetUp() override
    {
        StoreTest::SetUp();
        form = std::make_unique<ShareForm>(controller());
        QString error;
        ASSERT_TRUE(form->loadView(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        // The form is released before the base tear-down, so it never outlives the store it was
        // built over.
        form.reset();
        StoreTest::TearDown();
    }

    // The whole text is inserted as one run in a single format, so with bold set every character
    // is bold. The form receives a document rather than a string, which lets the formatting reach
    // it.
    void share(const QString &text, bool bold = false)
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat format;
        if (bold)
            format.setFontWeight(QFont::Bold);
        cursor.insertText(text, format);
        form->setSharedText(document);
    }

    void chooseType(SnippetType type)
    {
        // The pop-up's items carry each type as int data, and findData turns that value into an
        // index. Setting the index is followed by an explicit applySelectedSnippetType call, and
        // the type tests rely on that call to redisplay the text.
        form->typePopUpButton()->setCurrentIndex(form->typePopUpButton()->findData(static_cast<int>(type)));
        form->applySelectedSnippetType();
    }

    // The snippets in the store, as the next start of the application reads them.
    QList<Snippet *> storedSnippets()
    {
        // Reopening first makes the returned list the one that a fresh read of the store file
        // gives.
        reopen();
        return controller().allSnippets();
    }

    std::unique_ptr<ShareForm> form;
};

TEST_F(ShareTest, addWritesOneSnippetWithAGeneratedTitleAsTheShareToolsAuthor)
{
    share(QStringLiteral("Kind regards,\nAda"));
    // The controller already carries the share tool's transaction author once the form exists,
    // before anything is saved.
    EXPECT_EQ(controller().context()->transactionAuthor(), QStringLiteral("snippets_share_extension"));
    ASSERT_TRUE(form->saveSharedSnippet());

    const QList<Snippet *> snippets = storedSnippets();
    ASSERT_EQ(snippets.size(), 1);
    // No title was typed, so the stored title is generated, and it starts with the shared text's
    // first line.
    EXPECT_FALSE(snippets.first()->titleIsCustom());
    EXPECT_TRUE(snippets.first()->title().startsWith(QStringLiteral("Kind regards,")));
    EXPECT_EQ(snippets.first()->plainText(), QStringLiteral("Kind regards,\nAda"));
    EXPECT_EQ(snippets.first()->type(), SnippetType::plainText);
}

// The application may take the row over from the store's history at any
// moment; it holds the title and plain text then, whatever the type.
TEST_F(ShareTest, theSavedRowHoldsItsTitleAndPlainText)
{
    // Each pass builds a new form and loads its view, so every type starts from an unsaved form.
    for (const SnippetType type : {SnippetType::plainText, SnippetType::formatted, SnippetType::code}) {
        SCOPED_TRACE(int(type));
        form = std::make_unique<ShareForm>(controller());
        QString error;
        ASSERT_TRUE(form->loadView(&error)) << error.toStdString();
        share(QStringLiteral("Kind regards,\nAda"));
        chooseType(type);
        ASSERT_TRUE(form->saveSharedSnippet());

        // A separate SQLite connection reads the row straight from the file, so the columns are
        // checked as stored rather than as Snippet reports them. Ordering by pk descending with a
        // limit of one picks the row this pass added.
        SqliteDatabase store;
        ASSERT_TRUE(store.open(storeFile()));
        auto row = store.prepare(QStringLiteral("SELECT title, plainText FROM Snippet ORDER BY pk DESC LIMIT 1;"));
        ASSERT_TRUE(row.next());
        EXPECT_FALSE(row.isNull(0)) << "no title";
        EXPECT_TRUE(row.text(0).startsWith(QStringLiteral("Kind regards,")));
        EXPECT_FALSE(row.isNull(1)) << "no plain text";
        EXPECT_EQ(row.text(1), QStringLiteral("Kind regards,\nAda"));
        // The statement is reset before its database goes out of scope at the end of the pass.
        row.reset();
    }
}

TEST_F(ShareTest, aTitleTypedInTheFormIsACustomTitle)
{
    share(QStringLiteral("text"));
    // A title typed into the form's field is what marks the stored title as custom.
    form->titleTextField()->setText(QStringLiteral("My title"));
    ASSERT_TRUE(form->saveSharedSnippet());
    const QList<Snippet *> snippets = storedSnippets();
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_TRUE(snippets.first()->titleIsCustom());
    EXPECT_EQ(snippets.first()->title(), QStringLiteral("My title"));
}

TEST_F(ShareTest, formattedTextKeepsItsAttributesOnlyAsAFormattedSnippet)
{
    // Bold text alone makes the form propose the formatted type. The bold run starts in the first
    // fragment of the first block, which is where the weight is read.
    share(QStringLiteral("bold words"), true);
    EXPECT_EQ(form->typePopUpButton()->currentData().toInt(), static_cast<int>(SnippetType::formatted));
    EXPECT_EQ(form->textTextField()->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // Switching to plain text shows the same characters without the bold weight.
    chooseType(SnippetType::plainText);
    EXPECT_NE(form->textTextField()->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(form->textTextField()->toPlainText(), QStringLiteral("bold words"));
}

TEST_F(ShareTest, switchingTheTypeShowsTheSharedTextAgain)
{
    share(QStringLiteral("as shared"));
    // The edit is made only in the field. Choosing a type shows the text as it was shared, so the
    // edit is lost and the saved snippet holds the original.
    form->textTextField()->setPlainText(QStringLiteral("edited"));
    chooseType(SnippetType::code);
    EXPECT_EQ(form->textTextField()->toPlainText(), QStringLiteral("as shared"));
    ASSERT_TRUE(form->saveSharedSnippet());
    const QList<Snippet *> snippets = storedSnippets();
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->plainText(), QStringLiteral("as shared"));
    EXPECT_EQ(snippets.first()->type(), SnippetType::code);
}

TEST_F(ShareTest, anAbbreviationThatMayNotBeStoredIsLeftOffButTheSnippetIsAdded)
{
    // kept tells whether the saved snippet should carry the abbreviation. A free one and an empty
    // one are kept. One already used by a stored snippet, one with a blank and one of 31
    // characters are left off, but the snippet is still added.
    struct Case {
        QString abbreviation;
        bool kept;
    };
    const QList<Case> cases = {
        {QStringLiteral("zfree"), true},
        {QStringLiteral("ztaken"), false},
        {QStringLiteral("has blank"), false},
        {QString(31, QLatin1Char('x')), false},
        {QString(), true},
    };
    // The snippet holding "ztaken" is saved first, so it is already in the store when every case
    // runs.
    makeSnippet(QStringLiteral("ztaken"));
    ASSERT_TRUE(controller().save());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.abbreviation.toStdString());
        form = std::make_unique<ShareForm>(controller());
        QString error;
        ASSERT_TRUE(form->loadView(&error));
        // Each case's text ends with its own abbreviation, so the added snippet can be found among
        // all stored ones by its plain text.
        share(QStringLiteral("text for ") + c.abbreviation);
        form->abbreviationTextField()->setText(c.abbreviation);
        ASSERT_TRUE(form->saveSharedSnippet());
        Snippet *added = nullptr;
        for (Snippet *snippet : controller().allSnippets())
            if (snippet->plainText() == QStringLiteral("text for ") + c.abbreviation)
                added = snippet;
        ASSERT_NE(added, nullptr);
        // For a case that is not kept, the check only requires the abbreviation to differ; it does
        // not say what the abbreviation becomes.
        if (c.kept)
            EXPECT_EQ(added->abbreviation(), c.abbreviation);
        else
            EXPECT_NE(added->abbreviation(), c.abbreviation);
    }
}

TEST_F(ShareTest, addIsEnabledExactlyWhileTheTextFieldHoldsText)
{
    share(QString());
    EXPECT_FALSE(form->addButton()->isEnabled());
    share(QStringLiteral("x"));
    EXPECT_TRUE(form->addButton()->isEnabled());
    form->textTextField()->clear();
    EXPECT_FALSE(form->addButton()->isEnabled());
    // keyClicks sends real key events, so the button is shown to follow typing as well as
    // programmatic changes to the field.
    QTest::keyClicks(form->textTextField(), QStringLiteral("a"));
    EXPECT_TRUE(form->addButton()->isEnabled());
}

TEST_F(ShareTest, cancelEndsTheRequestAndWritesNothing)
{
    share(QStringLiteral("not wanted"));
    // The spy records each emission of finished. Its single argument is false for a cancelled
    // request.
    QSignalSpy finished(form.get(), &ShareForm::finished);
    form->cancel();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(storedSnippets().isEmpty());
}

TEST_F(ShareTest, sharedFilesAreReadByTheirContentWithinTheirLimit)
{
    // The file is read by its content. The RTF group makes the first word bold, and the control
    // words do not reach the plain text.
    const QString rtfPath = rootPath() + QStringLiteral("/shared.rtf");
    QFile rtf(rtfPath);
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi {\\b Bold} plain}");
    rtf.close();
    QTextDocument document;
    QString error;
    ASSERT_TRUE(SharedText::readFile(rtfPath, document, &error)) << error.toStdString();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Bold plain"));
    EXPECT_EQ(document.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

    const QString bigPath = rootPath() + QStringLiteral("/big.txt");
    QFile big(bigPath);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over kMaximumBytes is enough for the file to be refused with a reason.
    big.write(QByteArray(SharedText::kMaximumBytes + 1, 'a'));
    big.close();
    EXPECT_FALSE(SharedText::readFile(bigPath, document, &error));
    EXPECT_FALSE(error.isEmpty());

    // The error for a file that does not exist names that file.
    EXPECT_FALSE(SharedText::readFile(rootPath() + QStringLiteral("/missing.txt"), document, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.txt")));
}

// A FIFO no one writes to is refused at once, named as a file or a picture,
// instead of waiting for a writer without end.
TEST_F(ShareTest, aFifoIsRefusedWithoutWaitingForAWriter)
{
    // One name without an extension and one named as a PNG, so the refusal holds whether the file
    // would be read as text or as a picture.
    for (const QString &name : {QStringLiteral("/fifo"), QStringLiteral("/fifo.png")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = rootPath() + name;
        // mkfifo makes a named pipe readable and writable by its owner. Nothing opens its write
        // end, so an ordinary blocking open for reading would wait forever.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QTextDocument document;
        std::optional<PictureFile> picture;
        QString error;
        EXPECT_FALSE(SharedText::readFile(path, document, picture, &error));
        EXPECT_EQ(error, QStringLiteral("The file “%1” could not be opened: it is not a regular file.").arg(path));
    }
}

// HTML nested deeper than any page needs is refused with its reason, not
// handed to Qt's reader, which takes minutes over it; the clipboard's copy of
// it is taken as plain text.
TEST_F(ShareTest, htmlNestedTooDeeplyIsRefusedAtOnce)
{
    // The expected depths show the counting rules. Void elements such as br and img, and the
    // self-closing hr, add nothing. Tags inside a comment are skipped. Sibling elements count
    // once. The nested list counts ul, li, ul, li as four. A "<" that starts no tag counts zero.
    const struct {
        const char *html;
        int depth;
    } depths[] = {
        {"<p>one<br>two<img src=x><hr/></p>", 1},
        {"<div><!-- <div><div> --><span>a</span><span>b</span></div>", 2},
        {"<ul><li>one</li><li>two<ul><li>three</li></ul></li></ul>", 4},
        {"text < 3 and </ 4 >", 0},
    };
    for (const auto &html : depths)
        EXPECT_EQ(SharedText::htmlNestingDepth(html.html), html.depth) << html.html;

    // Builds html and body around `depth` nested divs holding the word "deep", so the total
    // nesting is depth + 2.
    const auto nested = [](int depth) {
        return "<html><body>" + QByteArray("<div>").repeated(depth) + "deep" + QByteArray("</div>").repeated(depth)
            + "</body></html>";
    };
    QTextDocument document;
    QString error;
    // Two below the maximum leaves room for html and body, so the deepest element sits exactly at
    // the limit and is still read.
    EXPECT_TRUE(SharedText::readData(nested(SharedText::kMaximumHtmlDepth - 2), true, document, &error));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("deep"));
    EXPECT_FALSE(SharedText::readData(nested(300'000), true, document, &error));
    EXPECT_EQ(error, QStringLiteral("The HTML is nested more than 1000 elements deep and was not added."));
    // The clipboard holds the over-deep HTML and a plain-text form. Reading it still succeeds,
    // taking "deep" from the text form.
    QMimeData clipboard;
    clipboard.setHtml(QString::fromUtf8(nested(300'000)));
    clipboard.setText(QStringLiteral("deep"));
    QTextDocument pasted;
    EXPECT_TRUE(SharedText::readMimeData(clipboard, pasted));
    EXPECT_EQ(pasted.toPlainText(), QStringLiteral("deep"));
}

// A picture handed to the tool becomes an image snippet, not its bytes as text.
TEST_F(ShareTest, aSharedPictureBecomesAnImageSnippet)
{
    // A 5×5 picture is saved as a real PNG file, so it is recognised by its content.
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString logo = rootPath() + QStringLiteral("/logo.png");
    ASSERT_TRUE(image.save(logo, "PNG"));
    QTextDocument document;
    std::optional<PictureFile> picture;
    QString error;
    // This overload returns the picture through its optional argument and leaves the document
    // empty.
    ASSERT_TRUE(SharedText::readFile(logo, document, picture, &error)) << error.toStdString();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fileType, QString::fromLatin1(UniformType::png));
    EXPECT_TRUE(document.isEmpty());

    form->setSharedPicture(*picture);
    // With ZS_SCREENSHOT_DIR set, the form in both palettes is written there.
    if (const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR"); !folder.isEmpty()) {
        form->show();
        for (const bool dark : {false, true}) {
            // processEvents lets the widgets repaint in the new palette before grab captures them.
            QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
            QCoreApplication::processEvents();
            form->grab().save(QDir(folder).filePath(dark ? QStringLiteral("share-picture-dark.png")
                                                         : QStringLiteral("share-picture-light.png")));
        }
        // The application palette is reset, so later tests run with the default colours.
        QApplication::setPalette(QPalette());
    }
    // A picture locks the type pop-up on image and enables Add even though there is no text.
    EXPECT_EQ(form->typePopUpButton()->currentData().toInt(), static_cast<int>(SnippetType::image));
    EXPECT_FALSE(form->typePopUpButton()->isEnabled());
    EXPECT_TRUE(form->addButton()->isEnabled());
    ASSERT_TRUE(form->saveSharedSnippet());

    const QList<Snippet *> snippets = storedSnippets();
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->type(), SnippetType::image);
    // Attachments are read only when the stored snippet has text. Otherwise stored is nullopt, and
    // the next assertion fails.
    const auto stored
        = snippets.first()->text() ? SnippetRichText::attachments(*snippets.first()->text(), &error) : std::nullopt;
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(stored->first().contents, picture->contents);
    // The generated title counts the attachments, giving "1 image" here.
    EXPECT_EQ(snippets.first()->title(), QStringLiteral("1 image"));

    // A text file stays text; a picture on a clipboard without text is taken.
    const QString notes = rootPath() + QStringLiteral("/notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Kind regards");
    file.close();
    std::optional<PictureFile> none;
    // Even with a picture argument supplied, a text file leaves it empty and fills the document.
    ASSERT_TRUE(SharedText::readFile(notes, document, none, &error));
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Kind regards"));
    QMimeData copied;
    copied.setImageData(image);
    QTextDocument clipboardText;
    std::optional<PictureFile> fromClipboard;
    // A clipboard holding only an image yields the picture.
    EXPECT_TRUE(SharedText::readMimeData(copied, clipboardText, fromClipboard));
    EXPECT_TRUE(fromClipboard.has_value());
}

TEST_F(ShareTest, theClipboardsRichestFormIsTaken)
{
    // The clipboard offers both plain text and HTML. The HTML is the form that is read.
    QMimeData data;
    data.setText(QStringLiteral("plain form"));
    data.setHtml(QStringLiteral("<b>html form</b>"));
    QTextDocument document;
    ASSERT_TRUE(SharedText::readMimeData(data, document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("html form"));
}

} // namespace
