/*
 * Tests the controller's bookkeeping for snippets and folders: moves to and from the trash,
 * dropping on rows of each kind, counts per category and per folder, numbered folder titles,
 * exact-match category lookup, type of new snippets, duplicate removal and copying, and merging of
 * same-named folders. Two tests check that log lines name snippet words only in debug mode. The
 * import tests install a RecordingImport in the ServiceRegistry and then read back what the
 * controller handed it, waiting where the handler is called only later.
 */
#include "StoreTestSupport.h"
#include "platform/ServiceRegistry.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "store/SnippetRichText.h"
#include "store/StoreHooks.h"
#include "support/CapturedLog.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// Records every argument the controller passes instead of showing a window; left holds the file
// names of the most recent call, and leftNamedWithTheWindow tells whether that call was the import
// window.
class RecordingImport : public SnippetImportHandler
{
public:
    bool showImportWindow(const QList<QUrl> &files, bool, const QStringList &filesLeftOut) override
    {
        shown = files;
        left = filesLeftOut;
        leftNamedWithTheWindow = true;
        return true;
    }
    // Calls done with an empty list at once, so the controller's completion runs as for an import
    // that made no snippets.
    void importSnippets(Category *, const QList<QUrl> &files, bool, ManagedObjectContext *, SnippetsDone done,
                        const QStringList &filesLeftOut) override
    {
        imported = files;
        left = filesLeftOut;
        done({});
    }
    void beep() override { ++beeps; }
    void showPictureSnippets(const QList<Snippet *> &made, const QStringList &leftOut) override
    {
        pictureSnippets = made;
        left = leftOut;
        leftNamedWithTheWindow = false;
    }
    bool leftNamedWithTheWindow = false;
    QList<Snippet *> pictureSnippets;
    QStringList left;
    QList<QUrl> shown;
    QList<QUrl> imported;
    int beeps = 0;
};

class CollectionTest : public StoreTest
{};

TEST_F(CollectionTest, TrashMovesAndCountsStayInStep)
{
    Snippet *a = makeSnippet(QStringLiteral("a"));
    Snippet *b = makeSnippet(QStringLiteral("b"));
    Category *folder = controller().newFolder({a});
    // Set by hand so the test can see the move to the trash clear it back to no count.
    folder->setNumberOfSnippets(1);

    controller().moveToTrash({a});
    EXPECT_TRUE(a->isInTrash());
    EXPECT_EQ(a->category(), nullptr) << "a trashed snippet keeps no folder";
    EXPECT_EQ(folder->numberOfSnippets(), std::nullopt) << "the old folder's count is reset";
    // b is the only live snippet and a the only trashed one, so each count is 1.
    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::AllSnippets), 1);
    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::Trash), 1);

    controller().moveSnippets({a}, folder);
    EXPECT_FALSE(a->isInTrash());
    EXPECT_EQ(a->category(), folder);

    b->setType(SnippetType::formatted);
    Category *plainRow = controller().context()->insertNewObject<Category>();
    plainRow->setType(CategoryType::PlainText);
    // Dropping a formatted snippet onto a PlainText row changes its type rather than its folder.
    controller().dropSnippet(b, plainRow, std::nullopt);
    EXPECT_EQ(b->type(), SnippetType::plainText);

    controller().dropSnippet(a, nullptr, CategoryType::AllSnippets);
    EXPECT_EQ(a->category(), nullptr);
    controller().moveToTrash({a});
    // After this a is out of the trash again, though a drop on Smart gives it no folder.
    controller().dropSnippet(a, nullptr, CategoryType::Smart);
    EXPECT_FALSE(a->isInTrash()) << "a drop on Smart only restores";

    controller().moveToTrash({a, b});
    controller().emptyTrash();
    EXPECT_TRUE(controller().allSnippets().isEmpty());
    ASSERT_TRUE(controller().save());
    // hasSnippets() is read after the save, once the emptied trash has reached the store.
    EXPECT_FALSE(controller().hasSnippets());
}

// Outside debug mode no log line holds a snippet's title or abbreviation:
// emptying the trash and refusing an abbreviation say what happened only.
TEST_F(CollectionTest, LogLinesHoldNoSnippetWordsOutsideDebugMode)
{
    // Both spellings are listed because the abbreviation holds the lower-case word and the title
    // and text hold the capitalised one.
    const QStringList privateWords{QStringLiteral("novak"), QStringLiteral("Novak")};
    // The same steps run with debug mode off and on; the last check flips with the mode, so lines
    // holding the words must appear in debug mode and nowhere else.
    for (const bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "debug mode off");
        CapturedLog log(debugMode);
        Snippet *snippet = makeSnippet(QStringLiteral("novak"), 0, QStringLiteral("Dear Dr Novak"));
        snippet->setTitle(QStringLiteral("Letter to Novak"));
        // 45 characters, refused as too long; the log line must say so without quoting it outside
        // debug mode.
        controller().validateAbbreviation(QStringLiteral("novak") + QString(40, QLatin1Char('x')), nullptr);
        controller().validateAbbreviation(QStringLiteral("novak\u00a0x"), nullptr);
        controller().moveToTrash({snippet});
        controller().emptyTrash();
        EXPECT_TRUE(log.text().contains(QStringLiteral("Permanently Deleting "))) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(QStringLiteral("is too long"))) << log.text().toStdString();
        EXPECT_EQ(log.linesHolding(privateWords).isEmpty(), !debugMode) << log.text().toStdString();
    }
}

TEST_F(CollectionTest, CountsOfEveryCategory)
{
    makeSnippet(QStringLiteral("p"));
    makeSnippet(QStringLiteral("c"))->setType(SnippetType::code);
    Snippet *used = makeSnippet(QStringLiteral("u"));
    used->incrementUseCount();
    controller().moveToTrash({makeSnippet(QStringLiteral("t"))});
    // Four snippets made, one trashed: All Snippets 3, PlainText 2 (p and u, c being code), Code
    // 1, Popular 1 (only u was used), Trash 1, Examples 0.
    EXPECT_EQ(controller().numberOfSnippets(nullptr, CategoryType::AllSnippets), 3);
    EXPECT_EQ(controller().numberOfSnippets(nullptr, CategoryType::PlainText), 2);
    EXPECT_EQ(controller().numberOfSnippets(nullptr, CategoryType::Code), 1);
    EXPECT_EQ(controller().numberOfSnippets(nullptr, CategoryType::Popular), 1);
    EXPECT_EQ(controller().numberOfSnippets(nullptr, CategoryType::Trash), 1);
    EXPECT_EQ(controller().numberOfSnippets(nullptr, CategoryType::Examples), 0);
    // Asking for an update of Popular leaves its published count at 0.
    controller().updateNumberOfSnippets(CategoryType::Popular); // only a warning
    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::Popular), 0);
}

TEST_F(CollectionTest, AFoldersCountFollowsItsSnippetsThroughMovesTheTrashDeletionAndReopening)
{
    Category *folder = controller().newFolder({});
    Category *other = controller().newFolder({});
    QList<Snippet *> made;
    for (int i = 0; i < 4; ++i) {
        made << makeSnippet(QStringLiteral("f%1").arg(i));
        // setCategoryPrimitive() is used directly, so the folder count must follow the relation
        // itself, not only the controller's move methods.
        made.last()->setCategoryPrimitive(folder);
    }
    const auto count = [this](Category *of) { return controller().numberOfSnippets(of, CategoryType::Folder); };
    EXPECT_EQ(count(folder), 4);
    made[0]->setCategoryPrimitive(other);
    EXPECT_EQ(count(folder), 3);
    EXPECT_EQ(count(other), 1);
    controller().moveToTrash({made[1]});
    EXPECT_EQ(count(folder), 2);
    controller().context()->deleteObject(made[2]);
    EXPECT_EQ(count(folder), 1);
    // A null folder counts nothing, even with live snippets that have no folder.
    EXPECT_EQ(count(nullptr), 0);

    const QString id = folder->uuid();
    ASSERT_TRUE(controller().save());
    reopen();
    // The folder is found again by uuid after reopen(), and its count is worked out from the
    // stored relation.
    EXPECT_EQ(count(controller().fetchCategoryByUUID(id)), 1);
}

TEST_F(CollectionTest, NewFolderTitlesAreNumbered)
{
    EXPECT_EQ(controller().newFolder({})->storedTitle(), QStringLiteral("Untitled"));
    controller().newFolder({})->setTitle(QStringLiteral("Untitled 2"));
    // A new title takes the number after the highest one in use: "Untitled 2" was set by hand, so
    // the next is 3, then 4.
    EXPECT_EQ(controller().newFolder({})->storedTitle(), QStringLiteral("Untitled 3"));
    EXPECT_EQ(controller().newFolder({})->storedTitle(), QStringLiteral("Untitled 4"));
}

TEST_F(CollectionTest, FetchOrCreateCategoryMatchesExactlyAndRefusesUnknownKeys)
{
    // Quotes, a backslash and text shaped like a query clause must all be matched as a literal
    // title.
    const QString tricky = QStringLiteral("My \"quoted\" \\ folder' OR 1=1");
    Category *made = controller().fetchOrCreateCategory(QStringLiteral("title"), true, tricky);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sourceType(), SourceType::Folders);
    // Called with false, it finds the folder the call with true made instead of making another.
    EXPECT_EQ(controller().fetchOrCreateCategory(QStringLiteral("title"), false, tricky), made);
    // A key the controller does not know gives nullptr even when a new folder may be made, so the
    // key is never pasted into a query.
    EXPECT_EQ(controller().fetchOrCreateCategory(QStringLiteral("title) OR (1=1"), true, tricky), nullptr);
    reopen();
    EXPECT_NE(controller().fetchOrCreateCategory(QStringLiteral("title"), false, tricky), nullptr);
}

TEST_F(CollectionTest, NewSnippetTakesTheTypeOfItsCategory)
{
    EXPECT_EQ(controller().newSnippet(nullptr, CategoryType::Code)->type(), SnippetType::code);
    SettingsController::shared().setSnippetFormat(SnippetType::smart);
    // Categories with no type of their own give the format from the settings: PlainText and
    // Popular both yield smart here.
    EXPECT_EQ(controller().newSnippet(nullptr, CategoryType::PlainText)->type(), SnippetType::smart);
    Snippet *fresh = controller().newSnippet(nullptr, CategoryType::Popular);
    EXPECT_EQ(fresh->type(), SnippetType::smart);
    EXPECT_FALSE(controller().context()->hasChanges()) << "newSnippet saves";
    // The default text arrives after newSnippet() returns, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return fresh->plainText() == QStringLiteral("New AI Prompt"); }, 2000));
}

TEST_F(CollectionTest, RemoveDuplicatesKeepsLiveSnippetsAndComparesWholeContent)
{
    Snippet *first = makeSnippet(QStringLiteral("x1"), 0, QStringLiteral("same"));
    // first and third lose their abbreviation, so among the three "same" snippets only
    // withAbbreviation still has one and is the one kept.
    first->setAbbreviation(QString());
    Snippet *withAbbreviation = makeSnippet(QStringLiteral("keep"), 0, QStringLiteral("same"));
    Snippet *third = makeSnippet(QStringLiteral("x3"), 0, QStringLiteral("same"));
    third->setAbbreviation(QString());
    Snippet *trashedCopy = makeSnippet(QStringLiteral("x4"), 0, QStringLiteral("solo"));
    Snippet *liveSolo = makeSnippet(QStringLiteral("x5"), 0, QStringLiteral("solo"));
    controller().moveToTrash({trashedCopy});
    Snippet *code = makeSnippet(QStringLiteral("x6"), 0, QStringLiteral("same"));
    code->setType(SnippetType::code);
    // Whitespace-only text is never treated as a duplicate, so both of these stay.
    Snippet *emptyA = makeSnippet(QStringLiteral("e1"), 0, QStringLiteral(" "));
    Snippet *emptyB = makeSnippet(QStringLiteral("e2"), 0, QStringLiteral(" "));

    controller().removeDuplicateSnippets(nullptr, std::nullopt);
    EXPECT_TRUE(first->isInTrash());
    EXPECT_FALSE(withAbbreviation->isInTrash());
    EXPECT_TRUE(third->isInTrash());
    EXPECT_FALSE(liveSolo->isInTrash()) << "a trashed copy never trashes a live snippet";
    EXPECT_FALSE(code->isInTrash()) << "another type is no duplicate";
    EXPECT_FALSE(emptyA->isInTrash());
    EXPECT_FALSE(emptyB->isInTrash());
}

TEST_F(CollectionTest, DuplicateSnippetCopiesAllButIdentity)
{
    Snippet *source = makeSnippet(QStringLiteral("src"), 1, QStringLiteral("copy me"));
    Category *folder = controller().newFolder({source});
    source->incrementUseCount();
    const QList<Snippet *> copies = controller().duplicateSnippets({source});
    ASSERT_EQ(copies.size(), 1);
    Snippet *copy = copies.first();
    EXPECT_EQ(copy->plainText(), QStringLiteral("copy me"));
    EXPECT_EQ(copy->category(), folder);
    EXPECT_TRUE(copy->abbreviation().isEmpty());
    EXPECT_EQ(copy->useCount(), 0);
    EXPECT_NE(copy->uuid(), source->uuid());
    // The source was made with 1 as its second argument; the copy's stored value reads IgnoreCase.
    EXPECT_EQ(copy->storedCaseSensitivityType(), CaseSensitivityType::IgnoreCase);
}

TEST_F(CollectionTest, DuplicateFoldersMergeIntoTheNewest)
{
    Snippet *oldSnippet = makeSnippet(QStringLiteral("o"));
    Snippet *newSnippet = makeSnippet(QStringLiteral("n"));
    Category *older = controller().newFolder({oldSnippet});
    older->setTitle(QStringLiteral("Work"));
    // Dated two days back so newer is the newest of the two "Work" folders and the one kept.
    older->setCreationDate(QDateTime::currentDateTime().addDays(-2));
    Category *newer = controller().newFolder({newSnippet});
    newer->setTitle(QStringLiteral("Work"));
    Category *otherCase = controller().newFolder({});
    // Differs from "Work" only in case and is left alone.
    otherCase->setTitle(QStringLiteral("work"));
    controller().removeDuplicateFolders();
    EXPECT_TRUE(older->isDeleted());
    EXPECT_EQ(oldSnippet->category(), newer);
    EXPECT_FALSE(otherCase->isDeleted());
}

TEST_F(CollectionTest, ImportDispatchSortsFilesByExtension)
{
    auto import = std::make_shared<RecordingImport>();
    ServiceRegistry::install<SnippetImportHandler>(import);
    // Neither file is importable (.txt, and .CSV in capitals), so the only answer is a beep.
    controller().importFiles({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.CSV")}, false);
    EXPECT_EQ(import->beeps, 1);

    controller().importFiles(
        {QStringLiteral("/tmp/a.textexpanderbackup"), QStringLiteral("/tmp/b.csv"), QStringLiteral("/tmp/c.txt")},
        false);
    ASSERT_TRUE(waitUntil([&] { return !import->shown.isEmpty(); }, 2000));
    // Of the three files only two are shown in the import window; the .txt file is not among them.
    EXPECT_EQ(import->shown.size(), 2);

    controller().importFiles({QStringLiteral("/tmp/a.textexpanderbackup"), QStringLiteral("/tmp/b.textexpanderbackup")},
                             false);
    ASSERT_TRUE(waitUntil([&] { return !import->imported.isEmpty(); }, 2000));
    // Files that are all backups go straight to importSnippets() with no window.
    EXPECT_EQ(import->imported.size(), 2);
}

// Files of no importable kind handed in with files to import are named once,
// with the import window (its import names them), as of a kind that can't be
// imported: capitals make no importable ending.
TEST_F(CollectionTest, FilesOfNoImportableKindAreNamedWithTheImportWindow)
{
    auto import = std::make_shared<RecordingImport>();
    ServiceRegistry::install<SnippetImportHandler>(import);
    // This .plist file is never written; it is the one importable file and still goes to the
    // window.
    QStringList paths{rootPath() + QStringLiteral("/a.plist")};
    for (const char *name : {"D.PLIST", "base.yml", ".thx.json"}) {
        const QString path = rootPath() + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("title: words\n");
        paths << path;
    }
    controller().importFiles(paths, false);
    // Right after importFiles() nothing has been named yet: the left-out files come only with the
    // window.
    EXPECT_TRUE(import->left.isEmpty()) << "named before the import window: "
                                        << import->left.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !import->left.isEmpty(); }, 5000));
    EXPECT_TRUE(import->leftNamedWithTheWindow);
    EXPECT_EQ(import->shown, QList<QUrl>{QUrl::fromLocalFile(paths.first())});
    ASSERT_EQ(import->left.size(), 3);
    for (int index = 0; index < 3; ++index) {
        const QString named = import->left.at(index);
        // Names come in the order handed in, each with the reason; "D.PLIST" is refused because an
        // ending in capitals is not an importable kind.
        EXPECT_TRUE(named.contains(QFileInfo(paths.at(index + 1)).fileName())) << named.toStdString();
        EXPECT_TRUE(named.contains(QStringLiteral("of a kind that can't be imported"))) << named.toStdString();
    }
    // The importable kinds hold the ending in lower case only.
    EXPECT_TRUE(PersistenceController::importableKinds().contains(QStringLiteral(".plist")));
}

// A picture handed in becomes an image snippet; any other file of no
// snippet format is named to the user with the reason.
TEST_F(CollectionTest, PicturesHandedInBecomeImageSnippetsAndOtherFilesAreNamed)
{
    auto import = std::make_shared<RecordingImport>();
    ServiceRegistry::install<SnippetImportHandler>(import);
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString logo = rootPath() + QStringLiteral("/logo.png");
    ASSERT_TRUE(image.save(logo, "PNG"));
    // A picture is told by its contents, not its name.
    const QString renamed = rootPath() + QStringLiteral("/logo.txt");
    ASSERT_TRUE(QFile::copy(logo, renamed));
    const QString notes = rootPath() + QStringLiteral("/notes.png");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just words");
    file.close();

    // logo and renamed become picture snippets; notes.png holds text and missing.gif does not
    // exist, so both are named with their reason.
    controller().importFiles({logo, notes, renamed, rootPath() + QStringLiteral("/missing.gif")}, false);
    ASSERT_EQ(import->pictureSnippets.size(), 2);
    for (Snippet *snippet : import->pictureSnippets) {
        EXPECT_EQ(snippet->type(), SnippetType::image);
        QString error;
        // A snippet with no text gives std::nullopt, so the assertion below fails with its message
        // rather than dereferencing nothing.
        const auto stored = snippet->text() ? SnippetRichText::attachments(*snippet->text(), &error) : std::nullopt;
        ASSERT_TRUE(stored && stored->size() == 1) << "stored at once, not a moment later";
        EXPECT_EQ(stored->first().fileType, QString::fromLatin1(UniformType::png));
        EXPECT_FALSE(snippet->hasChanges()) << "saved";
    }
    ASSERT_EQ(import->left.size(), 2);
    EXPECT_TRUE(import->left.at(0).contains(QLatin1String("notes.png"))) << import->left.at(0).toStdString();
    EXPECT_TRUE(import->left.at(1).contains(QLatin1String("missing.gif"))) << import->left.at(1).toStdString();
    // No beep: there was something to show.
    EXPECT_EQ(import->beeps, 0);
}

} // namespace
