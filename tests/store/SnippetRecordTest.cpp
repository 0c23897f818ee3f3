/*
 * Checks the snippet record on its own: how titles are generated and stored, which setters change
 * the modified date, and how formatted text, pictures and macro chips show in the plain text and
 * title. It also checks drag-out files, images, font-size changes and how small a record stays.
 * Snippets are made through the StoreTest helpers and the controller's context. Stored primitive
 * values are read back to tell a value that was only computed from one that was written. Work that
 * a text change puts off runs in DeferredRecordWork, so tests wait for its pending count to reach
 * zero before checking. Macro and navigation services are swapped in through ServiceRegistry for a
 * single test.
 */
#include "StoreTestSupport.h"
#include "platform/ServiceRegistry.h"
#include "richtext/RichText.h"
#include "store/DeferredRecordWork.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "store/SnippetImage.h"
#include "store/SnippetRichText.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreHooks.h"
#include "store/UsageRecord.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class SnippetRecordTest : public StoreTest
{
protected:
    // Encodes a 4×4 PNG filled with one color. Different colors give different bytes, and the same
    // color gives the same bytes, which lets images be compared by their data.
    QByteArray picture(Qt::GlobalColor color)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

TEST_F(SnippetRecordTest, GeneratedTitlesAndTheirStorage)
{
    Snippet *snippet
        = makeSnippet(QStringLiteral("t"), 0, QStringLiteral("Line one\nline two is long enough to be cut"));
    // The stored title is cleared and the cached one forgotten, so title() must build the title
    // from the text again.
    snippet->setValueNotifying(Snippet::titleAttribute, QVariant());
    snippet->forgetTitle();
    const QDateTime modified = snippet->modifiedDate();
    // Worked example: the newline becomes a blank and the result is cut to 26 characters, that is
    // "Line one " (9) plus "line two is long " (17).
    EXPECT_EQ(snippet->title(), QStringLiteral("Line one line two is long "));
    // Reading the title also wrote the generated value into the stored attribute.
    EXPECT_EQ(snippet->primitiveValue(Snippet::titleAttribute).toString(),
              QStringLiteral("Line one line two is long "));
    EXPECT_EQ(snippet->modifiedDate(), modified) << "storing a generated title does not touch";

    Snippet *empty = makeSnippet(QStringLiteral("e"), 0, QStringLiteral("x"));
    // With empty text there is nothing to build a title from, so the generated title falls back to
    // "Untitled".
    empty->setPlainTextForPlainType(QString());
    EXPECT_EQ(empty->generatedTitle(), QStringLiteral("Untitled"));
}

// Macros that stand for nothing in a title: a cursor or an empty field.
class EmptyChipsMacroServices final : public SnippetMacroServices
{
public:
    QString expandedTitleText(const QString &plainText) override
    {
        // Only the literal "%cursor%" is removed. The blanks around it are left for the title code
        // to collapse.
        return QString(plainText).remove(QStringLiteral("%cursor%"));
    }
    QString replaceMacrosWithPlaceholders(const QString &plainText) override { return plainText; }
    std::unique_ptr<QTextDocument> documentWithChips(std::unique_ptr<QTextDocument> document) override
    {
        return document;
    }
    std::unique_ptr<QTextDocument> documentWithMacroStrings(const QTextDocument &) override { return nullptr; }
    void snippetTextEdited(Snippet *) override {}
};

// A generated title shows one blank where a chip stood for nothing between
// two words, or where blank lines were.
TEST_F(SnippetRecordTest, GeneratedTitlesShowOneBlankBetweenWords)
{
    // This is installed for this test only and uninstalled at its end. EXPECT failures do not
    // abort the test, so the uninstall still runs.
    ServiceRegistry::install<SnippetMacroServices>(std::make_shared<EmptyChipsMacroServices>());
    // Each pair is a text and its expected title. Blanks left at the start by removed chips are
    // dropped, runs of blanks and blank lines become one blank, and a tab is kept as it is.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("Hi %cursor% end"), QStringLiteral("Hi end")},
        {QStringLiteral("%cursor% Hi  %cursor%%cursor%   end"), QStringLiteral("Hi end")},
        {QStringLiteral("Dear team,\n\nthanks"), QStringLiteral("Dear team, thanks")},
        {QStringLiteral("one\ttwo"), QStringLiteral("one\ttwo")},
    };
    int made = 0;
    for (const auto &[text, title] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(makeSnippet(QStringLiteral("gt%1").arg(++made), 0, text)->generatedTitle(), title);
    }
    ServiceRegistry::uninstall<SnippetMacroServices>();
}

TEST_F(SnippetRecordTest, TouchRules)
{
    Snippet *snippet = makeSnippet(QStringLiteral("ab"));
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    // The date is reset to a day earlier before each check, so any touch makes it differ from
    // past.
    const auto reset = [&] { snippet->setModifiedDate(past); };

    reset();
    // Setting the abbreviation it already has is not a change, so the date stays.
    snippet->setAbbreviation(QStringLiteral("ab"));
    EXPECT_EQ(snippet->modifiedDate(), past) << "same abbreviation";
    // Clearing the abbreviation touches the date and stores no value at all, rather than an empty
    // string.
    snippet->setAbbreviation(QString());
    EXPECT_NE(snippet->modifiedDate(), past);
    EXPECT_FALSE(snippet->primitiveValue(Snippet::abbreviationAttribute).isValid()) << "empty is stored as none";
    reset();
    snippet->setAbbreviation(QString());
    EXPECT_EQ(snippet->modifiedDate(), past) << "none again";

    // An empty abbreviation that an older version stored is cleared as a change of its own.
    snippet->setPrimitiveValue(Snippet::abbreviationAttribute, QString());
    reset();
    // Here the stored value is an empty string rather than none, so the same call now clears it
    // and touches the date.
    snippet->setAbbreviation(QString());
    EXPECT_FALSE(snippet->primitiveValue(Snippet::abbreviationAttribute).isValid());
    EXPECT_GT(snippet->modifiedDate(), past) << "the cleared abbreviation keeps its old date";

    reset();
    // Unlike the abbreviation, setType touches the date even when the type does not change.
    snippet->setType(snippet->type());
    EXPECT_NE(snippet->modifiedDate(), past) << "setting the same type still touches";

    reset();
    // A use changes only the use count; the modified date is left alone.
    snippet->incrementUseCount();
    EXPECT_EQ(snippet->modifiedDate(), past) << "a use never touches";
}

TEST_F(SnippetRecordTest, FormattingAloneNeitherTouchesNorRetitles)
{
    Snippet *snippet = controller().context()->insertNewObject<Snippet>();
    snippet->setType(SnippetType::formatted);
    // rtfdOfText wraps plain words in a formatted archive; plainText() is taken from that archive.
    snippet->setText(rtfdOfText(QStringLiteral("Hello world")));
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Hello world"));
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    snippet->setModifiedDate(past);

    QTextDocument bold;
    QTextCursor cursor(&bold);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Hello world"), format);
    // The words are the same and only the weight differs, so the date stays and no new title is
    // made.
    snippet->setAttributedText(bold);
    EXPECT_EQ(snippet->modifiedDate(), past);

    snippet->setText(rtfdOfText(QStringLiteral("Hello there")));
    EXPECT_NE(snippet->modifiedDate(), past);
    // The title is regenerated later, not on the spot, so the check polls for up to 2000 ms.
    EXPECT_TRUE(waitUntil([&] { return snippet->title() == QStringLiteral("Hello there"); }, 2000));
}

// A picture in a formatted text is no word: neither the stored plain text nor
// the title shows its U+FFFC, yet adding one is a change like a word.
TEST_F(SnippetRecordTest, PicturesInFormattedTextLeaveNoMarkInItsPlainTextOrTitle)
{
    Snippet *snippet = controller().context()->insertNewObject<Snippet>();
    snippet->setType(SnippetType::formatted);
    snippet->setText(rtfdOfText(QStringLiteral("Weekly report draft")));
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    snippet->setModifiedDate(past);

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Weekly report draft"));
    // The picture goes in right after the words, and in the document it stands as U+FFFC.
    RichText::insertAttachment(
        cursor, TextAttachment{picture(Qt::red), QStringLiteral("a.png"), QString::fromLatin1(UniformType::png), {}});
    snippet->setAttributedText(document);
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Weekly report draft"));
    EXPECT_NE(snippet->modifiedDate(), past) << "a picture added is a change";
    EXPECT_EQ(snippet->generatedTitle(), QStringLiteral("Weekly report draft"));

    // A plain text stored by an older version keeps its mark, the title not.
    snippet->setValueNotifying(Snippet::plainTextAttribute, QStringLiteral("Weekly report draft \uFFFC"));
    // Only the mark is dropped from the title: the blank before it stays, hence the trailing
    // blank.
    EXPECT_EQ(snippet->generatedTitle(), QStringLiteral("Weekly report draft "));
}

TEST_F(SnippetRecordTest, TitleSetRightAfterTheTextSurvivesTheRegeneration)
{
    // An importer sets the text and then the title, well within the regeneration delay.
    Snippet *snippet = makeSnippet(QStringLiteral("imp"), 0, QStringLiteral("Imported text"));
    // The regeneration that setting the text scheduled has not run yet. The next assertion proves
    // it is still pending.
    snippet->applyTitle(QStringLiteral("Imported title"));
    // The regeneration that the text put off runs, and leaves the title.
    ASSERT_GT(DeferredRecordWork::shared().pendingCount(), 0U);
    // Once the queue is empty, the deferred regeneration has run, and it must have left the title
    // applied here untouched.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }));
    EXPECT_TRUE(snippet->titleIsCustom());
    EXPECT_EQ(snippet->title(), QStringLiteral("Imported title"));
}

TEST_F(SnippetRecordTest, TitleSetBeforeTheTextIsNotTakenForTheNewSnippetsTitle)
{
    // The importer's order: the title, then the text, before the new snippet's first-text step.
    auto *snippet = controller().context()->insertNewObject<Snippet>();
    snippet->applyTitle(QStringLiteral("Order confirmation"));
    snippet->setPlainTextForPlainType(QStringLiteral("Thanks for your order"));
    // Waiting for the deferred work lets the new snippet's first-text step run. Neither the title
    // nor the text may be replaced by it.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }));
    EXPECT_EQ(snippet->title(), QStringLiteral("Order confirmation"));
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Thanks for your order"));
}

// A new snippet's first text is a plain text without chips: no document is
// kept for it (an import of 50,000 records without text kept one each).
TEST_F(SnippetRecordTest, ANewSnippetsFirstTextKeepsNoDocument)
{
    auto *snippet = controller().context()->insertNewObject<Snippet>();
    // A bare inserted snippet gets its first text from deferred work, so the test waits for that
    // work to finish first.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }));
    EXPECT_EQ(snippet->plainText(), QStringLiteral("New Text"));
    EXPECT_EQ(snippet->title(), QStringLiteral("New Text"));
    EXPECT_FALSE(snippet->hasCachedEditorText());
}

// A navigation that counts how often the whole selection is copied out.
class CountingNavigation final : public StoreNavigation
{
public:
    // Each call counts as one copy of the whole selection. The counter is mutable because the
    // override is const.
    QList<Snippet *> selectedSnippets() const override
    {
        ++copies;
        return {selected.cbegin(), selected.cend()};
    }
    // The const_cast only changes the key type for the QSet lookup; the set is not changed.
    bool isSelected(const Snippet *snippet) const override { return selected.contains(const_cast<Snippet *>(snippet)); }
    void setSelectedSnippets(const QList<Snippet *> &snippets) override
    {
        selected = {snippets.cbegin(), snippets.cend()};
    }
    std::optional<CategorySelection> categorySelection() const override { return std::nullopt; }
    void setCategorySelection(const CategorySelection &) override {}
    // Counts each scroll request, so the test can check that only the selected snippets are
    // scrolled to.
    void scrollToSnippet(Snippet *) override { ++scrolls; }
    void editNewFolder(Category *) override {}
    void focusEditor() override {}

    QSet<Snippet *> selected;
    mutable int copies = 0;
    int scrolls = 0;
};

// An import selects all it made, up to 100,000 snippets, and then gives each its
// title: copying the selection at each title took minutes.
TEST_F(SnippetRecordTest, RetitlingSelectedSnippetsNeverCopiesTheSelection)
{
    auto navigation = std::make_shared<CountingNavigation>();
    // The navigation is installed before the snippets are made, so every retitle below goes
    // through it.
    ServiceRegistry::install<StoreNavigation>(navigation);
    QList<Snippet *> snippets;
    for (int i = 0; i < 50; ++i)
        snippets << controller().context()->insertNewObject<Snippet>();
    navigation->setSelectedSnippets(snippets.mid(0, 25));
    // Sorting by title makes a title change move a snippet in the list, which is where the
    // selection is looked at.
    SettingsController::shared().setSnippetsSortOption(SnippetSortOption::title);
    for (Snippet *snippet : std::as_const(snippets))
        snippet->setTitle(QStringLiteral("Title %1").arg(quintptr(snippet)));
    // It is uninstalled before the checks, so a failed EXPECT does not leave it installed.
    ServiceRegistry::uninstall<StoreNavigation>();
    EXPECT_EQ(navigation->copies, 0);
    // Only the selected ones are scrolled to, as before.
    EXPECT_EQ(navigation->scrolls, 25);
}

TEST_F(SnippetRecordTest, UndecodableArchiveFallsBackWithoutStoringIt)
{
    Snippet *snippet = controller().context()->insertNewObject<Snippet>();
    // The type is stored as code 1 here, so the text is read as a formatted archive.
    snippet->setValueNotifying(Snippet::formattedAttribute, qint64(1));
    snippet->setValueNotifying(Snippet::textAttribute, QByteArray("not an archive"));
    // The bytes cannot be decoded, so plainText() falls back to "Empty" and nothing is written to
    // the stored plain text.
    EXPECT_EQ(snippet->plainText(), QStringLiteral("Empty"));
    EXPECT_FALSE(snippet->primitiveValue(Snippet::plainTextAttribute).isValid());
}

TEST_F(SnippetRecordTest, UseCountsAddToTheUsageRecordAndAreSaved)
{
    Snippet *snippet = makeSnippet(QStringLiteral("u"), 0, QStringLiteral("twelve chars"));
    // The first save clears the pending changes, so the wait below can only end through the save
    // that follows the uses.
    ASSERT_TRUE(controller().save());
    snippet->incrementUseCount();
    snippet->incrementUseCount();
    UsageRecord *user = controller().currentUser();
    // Worked example: two uses of the 12-character text give 24 saved characters, and 24 / 256.5
    // minutes.
    EXPECT_EQ(user->savedChars(), 24);
    EXPECT_NEAR(user->savedMinutes(), 24 / 256.5, 1e-9);
    // A save follows each use without any input to arm the autosave.
    EXPECT_TRUE(waitUntil([&] { return !controller().context()->hasChanges(); }, 5000));
    // The reopen reads from the file, which proves the use count of 2 was saved.
    reopen();
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("u"))->useCount(), 2);
}

TEST_F(SnippetRecordTest, SavedTypingSentence)
{
    UsageRecord *user = controller().currentUser();
    EXPECT_EQ(user->savedTypingSentence(false), QStringLiteral("You haven't used any of your snippets yet."));
    // Half a minute is shown in seconds. With true the sentence speaks to "You"; with false and a
    // nonzero time it says "I".
    user->setSavedMinutes(0.5);
    EXPECT_EQ(user->savedTypingSentence(true),
              QStringLiteral("You have saved 30 seconds of typing with Zorvan Scrivel."));
    user->setSavedMinutes(90);
    EXPECT_EQ(user->savedTypingSentence(false),
              QStringLiteral("I have saved 1 hour, 30 minutes of typing with Zorvan Scrivel."));
}

TEST_F(SnippetRecordTest, DragOutFileNames)
{
    // Each pair is a title and its file name. Question marks and dots are dropped (a title of dots
    // alone gives an empty name), a non-ASCII letter is dropped, 40 characters are cut to 26, and
    // a run of four blanks becomes two.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("Why? now"), QStringLiteral("Why now")},
        {QStringLiteral("a.b.c"), QStringLiteral("abc")},
        {QStringLiteral("..."), QString()},
        {QStringLiteral("Cr\u00e8me"), QStringLiteral("Crme")},
        {QString(40, QLatin1Char('x')), QString(26, QLatin1Char('x'))},
        {QStringLiteral("a    b"), QStringLiteral("a  b")},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(Snippet::fileNameForTitle(title), expected) << title.toStdString();
}

TEST_F(SnippetRecordTest, DragOutFileIsWrittenPrivatelyBeforeItIsHandedOut)
{
    Snippet *snippet = makeSnippet(QStringLiteral("drag"), 0, QStringLiteral("Dragged text"));
    snippet->applyTitle(QStringLiteral("My title"));
    QString error;
    // The path is built from the title and cached on the snippet. A failure comes back as an empty
    // optional, with its reason in error.
    const auto path = snippet->titledFileURL(&error);
    ASSERT_TRUE(path.has_value()) << error.toStdString();
    EXPECT_TRUE(path->endsWith(QStringLiteral("/My title.zorvanscrivel")));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The file holds the snippet as a property list, with the abbreviation among its keys.
    EXPECT_TRUE(content.contains("<key>abbreviation</key>"));
    EXPECT_TRUE(content.contains("<string>drag</string>"));
    // The folder holding the file grants other users neither read nor search access.
    EXPECT_EQ(QFileInfo(QFileInfo(*path).absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_EQ(snippet->titledFileURL(), path) << "cached until a change";

    snippet->setUuid(QStringLiteral("../../etc"));
    // Changing the abbreviation is a change, so the cached path is dropped and the path is built
    // again from the altered uuid.
    snippet->setAbbreviation(QStringLiteral("changed"));
    EXPECT_FALSE(snippet->titledFileURL(&error).has_value()) << "no path from an identifier that is no UUID";
}

TEST_F(SnippetRecordTest, ImagesAreReadBeforeOneIsAdded)
{
    Snippet *snippet = controller().context()->insertNewObject<Snippet>();
    snippet->setType(SnippetType::image);
    QTextDocument document;
    QTextCursor cursor(&document);
    RichText::insertAttachment(
        cursor, TextAttachment{picture(Qt::red), QStringLiteral("a.png"), QString::fromLatin1(UniformType::png), {}});
    RichText::insertAttachment(
        cursor, TextAttachment{picture(Qt::green), QStringLiteral("b.png"), QString::fromLatin1(UniformType::png), {}});
    // The text's archive already holds two pictures before addImage is called.
    snippet->setText(RichText::writeRtfd(document));

    snippet->addImage(picture(Qt::blue), QString::fromLatin1(UniformType::png));
    // addImage reads the images already in the text first, so the two stored pictures come before
    // the blue one.
    ASSERT_EQ(snippet->images().size(), 3) << "the stored images come first";
    EXPECT_EQ(snippet->images().last()->imageData(), picture(Qt::blue));
    // The archive is rewritten later, so the test polls for up to 2000 ms until it decodes to
    // three attachments.
    ASSERT_TRUE(waitUntil(
        [&] {
            QString error;
            const auto stored = snippet->text() ? SnippetRichText::attachments(*snippet->text(), &error) : std::nullopt;
            return stored && stored->size() == 3;
        },
        2000));
    EXPECT_FALSE(snippet->plainText().contains(QChar(0xFFFC)));
    EXPECT_EQ(snippet->numberOFImagesString(), QStringLiteral("3 images"));
    // An image snippet's generated title is its image count.
    EXPECT_EQ(snippet->generatedTitle(), QStringLiteral("3 images"));

    makeSnippet(QStringLiteral("plain"))->addImage(picture(Qt::red), QString::fromLatin1(UniformType::png));
}

TEST_F(SnippetRecordTest, EditorFontSizeRebuildsAttributesAndCachedTexts)
{
    // The size is fixed before the snippet is made, so its cached document starts at 13 points.
    SettingsController::shared().setEditorFontSize(13);
    Snippet *snippet = makeSnippet(QStringLiteral("f"), 0, QStringLiteral("sized"));
    // This builds the cached document that the size change must then update.
    ASSERT_NE(snippet->attributedStringTextWithAttachmetns(), nullptr);
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    snippet->setModifiedDate(past);
    controller().context(); // the controller listens from its creation on
    SettingsController::shared().setEditorFontSize(18);
    EXPECT_DOUBLE_EQ(defaultTextAttributes().font().pointSizeF(), 18);
    EXPECT_DOUBLE_EQ(codeTextAttributes().font().pointSizeF(), 18);
    QTextCursor cursor(snippet->attributedStringTextWithAttachmetns());
    // charFormat() gives the format of the character before the cursor, so the cursor is moved
    // past the first character first.
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_DOUBLE_EQ(cursor.charFormat().font().pointSizeF(), 18);
    // Rebuilding the cached text for a new font size does not count as an edit.
    EXPECT_EQ(snippet->modifiedDate(), past);
}

TEST_F(SnippetRecordTest, StoredCodesThatNameNoCase)
{
    Snippet *snippet = makeSnippet(QStringLiteral("c"));
    // The test expects stored code 5 to read as smart, and code 7, which names no type, to fall
    // back to plain text.
    snippet->setValueNotifying(Snippet::formattedAttribute, qint64(5));
    EXPECT_EQ(snippet->type(), SnippetType::smart);
    snippet->setValueNotifying(Snippet::formattedAttribute, qint64(7));
    EXPECT_EQ(snippet->type(), SnippetType::plainText);
    // Even though type() reads plain text, this snippet is not counted in the plain-text category.
    EXPECT_EQ(PersistenceController::categoryContains(CategoryType::PlainText, nullptr, snippet), false);
    // A missing case rule reads as case-sensitive, and 0 is stored back in its place.
    snippet->setValueNotifying(Snippet::caseSensitivityTypeAttribute, QVariant());
    EXPECT_EQ(snippet->caseSensitivityType(), CaseSensitivityType::CaseSensitive);
    EXPECT_EQ(snippet->primitiveValue(Snippet::caseSensitivityTypeAttribute).toLongLong(), 0) << "written back";
}

// Fifty thousand snippets are held at once: what a record keeps for the few
// that have a title of their own or macro strings costs the others a pointer.
TEST_F(SnippetRecordTest, ARecordStaysSmallAndKeepsItsMacroStrings)
{
    // 88 bytes is the upper bound that a record must stay within.
    EXPECT_LE(sizeof(Snippet), size_t(88));
    Snippet *snippet = makeSnippet(QStringLiteral("ms"));
    EXPECT_EQ(snippet->cachedMacroStrings(), std::nullopt) << "not counted yet";
    // An empty list is a value of its own, different from none; each case must come back exactly
    // as it was set, ending with the reset to none.
    const std::vector<std::optional<QStringList>> cases{
        QStringList(),
        QStringList{QStringLiteral("%clipboard"), QStringLiteral("%|")},
        std::nullopt,
    };
    for (const std::optional<QStringList> &strings : cases) {
        snippet->setCachedMacroStrings(strings);
        EXPECT_EQ(snippet->cachedMacroStrings(), strings);
    }
}

} // namespace
