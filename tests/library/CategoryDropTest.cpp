/*
 * Tests dropping onto library categories: snippets dragged by object URI move into a folder, out
 * of any folder or into the trash, and dropped files are imported onto the target.
 * CategoryDropDelegate is first driven directly in the order a platform calls it, then through
 * SidebarListView rows and SnippetsListView tables by sending Qt drag events to their viewports.
 * RecordingImporter stands in for SnippetImportHandler in ServiceRegistry, making one snippet per
 * file and recording which URLs reached it. The fixture's categories and snippets come from
 * ConnectedLibraryTest.
 */
#include "LibraryTestSupport.h"
#include "library/CategoryDropDelegate.h"
#include "library/SidebarListView.h"
#include "library/SnippetsListView.h"
#include "store/DragTypes.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QListView>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// Imports each file as one plain-text snippet named after it, as the
// transfer layer's importer does for a file it can read.
class RecordingImporter final : public SnippetImportHandler
{
public:
    bool showImportWindow(const QList<QUrl> &, bool, const QStringList &) override { return false; }
    // Makes each snippet in the given context with the file's complete base name as title, so
    // first0.txt becomes first0, the name the import test looks it up by; it records every URL it
    // received before handing the snippets to done.
    void importSnippets(Category *target, const QList<QUrl> &files, bool, ManagedObjectContext *context,
                        SnippetsDone done, const QStringList &) override
    {
        QList<Snippet *> made;
        for (const QUrl &file : files) {
            auto *snippet = context->insertNewObject<Snippet>();
            snippet->setPlainTextForPlainType(QStringLiteral("imported"));
            snippet->applyTitle(QFileInfo(file.toLocalFile()).completeBaseName());
            snippet->setCategoryPrimitive(target);
            made << snippet;
        }
        imported += files;
        done(made);
    }
    void beep() override {}

    QList<QUrl> imported;
};

class CategoryDropTest : public ConnectedLibraryTest
{
protected:
    void SetUp() override
    {
        ConnectedLibraryTest::SetUp();
        importer = std::make_shared<RecordingImporter>();
        ServiceRegistry::install<SnippetImportHandler>(importer);
    }

    // Joins the snippets' object URIs with line breaks under DragTypes::snippet; file URLs are
    // added only when given, so a plain snippet drag carries no URLs.
    static std::unique_ptr<QMimeData> snippetDrag(const QList<Snippet *> &snippets, const QList<QUrl> &files = {})
    {
        auto drag = std::make_unique<QMimeData>();
        QByteArrayList uris;
        for (Snippet *snippet : snippets)
            uris << snippet->objectURI().toUtf8();
        drag->setData(DragTypes::snippet, uris.join('\n'));
        if (!files.isEmpty())
            drag->setUrls(files);
        return drag;
    }

    static std::unique_ptr<QMimeData> fileDrag(const QList<QUrl> &files)
    {
        auto drag = std::make_unique<QMimeData>();
        drag->setUrls(files);
        return drag;
    }

    // Writes a file of that name through the fixture and returns its local URL.
    QUrl fileNamed(const QString &name) const { return QUrl::fromLocalFile(writeFile(name, "text")); }

    // Enters, hovers and drops as the platform does; answers whether the drop was taken.
    bool drop(CategoryDropDelegate &target, const QMimeData &drag, bool *highlighted = nullptr)
    {
        if (!target.validateDrop())
            return false;
        target.dropEntered(drag);
        if (highlighted)
            *highlighted = lastHighlight;
        if (target.dropUpdated(drag) == Qt::IgnoreAction)
            return false;
        return target.performDrop(drag);
    }

    CategoryDropDelegate delegateFor(Category *folder, CategoryType type)
    {
        // The callback records every highlight change in lastHighlight; callers pass a null folder
        // for every type but Folder.
        return CategoryDropDelegate([this](bool targeted) { lastHighlight = targeted; }, folder, type);
    }

    std::shared_ptr<RecordingImporter> importer;
    bool lastHighlight = false;
};

TEST_F(CategoryDropTest, OnlyAllSnippetsFoldersAndTheTrashTakeDrops)
{
    const struct {
        CategoryType type;
        bool takes;
    } cases[] = {
        {CategoryType::AllSnippets, true}, {CategoryType::Folder, true},     {CategoryType::Trash, true},
        {CategoryType::Popular, false},    {CategoryType::Examples, false},  {CategoryType::Macros, false},
        {CategoryType::PlainText, false},  {CategoryType::Formatted, false}, {CategoryType::Code, false},
        {CategoryType::Image, false},      {CategoryType::Smart, false},
    };
    for (const auto &each : cases) {
        const Category *before = code->category();
        CategoryDropDelegate target = delegateFor(each.type == CategoryType::Folder ? personal : nullptr, each.type);
        // Reset so the check below sees what this case's drop left: the highlight is off after
        // every drop, taken or refused.
        lastHighlight = false;
        EXPECT_EQ(drop(target, *snippetDrag({code})), each.takes) << caseName(each.type).toStdString();
        EXPECT_EQ(lastHighlight, false);
        if (!each.takes) {
            EXPECT_EQ(code->category(), before);
        }
        // Back out of the trash and the folder for the next case.
        code->setDeletionDate({});
        code->setCategoryPrimitive(nullptr);
    }
}

TEST_F(CategoryDropTest, DroppedSnippetsLandOnTheirTarget)
{
    // Into a folder, out of the trash.
    CategoryDropDelegate toPersonal = delegateFor(personal, CategoryType::Folder);
    bool highlighted = false;
    EXPECT_TRUE(drop(toPersonal, *snippetDrag({greeting, draft}), &highlighted));
    EXPECT_TRUE(highlighted);
    // Lit during the hover, off again after the drop.
    EXPECT_FALSE(lastHighlight);
    EXPECT_EQ(greeting->category(), personal);
    EXPECT_EQ(draft->category(), personal);
    EXPECT_FALSE(draft->isInTrash());
    // draft leaves the trash with its move, so the trash is left empty.
    EXPECT_EQ(NavigationModel::shared().numberOfSnippets(CategoryType::Trash), 0);

    // All Snippets takes them out of any folder.
    CategoryDropDelegate toAll = delegateFor(nullptr, CategoryType::AllSnippets);
    EXPECT_TRUE(drop(toAll, *snippetDrag({greeting})));
    EXPECT_EQ(greeting->category(), nullptr);

    // The trash.
    CategoryDropDelegate toTrash = delegateFor(nullptr, CategoryType::Trash);
    EXPECT_TRUE(drop(toTrash, *snippetDrag({signature})));
    EXPECT_TRUE(signature->isInTrash());
}

TEST_F(CategoryDropTest, SnippetsAreRefusedByTheFolderTheyAreListedFrom)
{
    // With the work folder as the stored selection, its delegate refuses snippets: nothing lights
    // and nothing moves.
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    CategoryDropDelegate ownFolder = delegateFor(work, CategoryType::Folder);
    bool highlighted = true;
    EXPECT_FALSE(drop(ownFolder, *snippetDrag({greeting}), &highlighted));
    EXPECT_FALSE(highlighted);
    // performDrop on its own also refuses, not just the hover checks.
    EXPECT_FALSE(ownFolder.performDrop(*snippetDrag({greeting})));
    EXPECT_EQ(greeting->category(), work);

    CategoryDropDelegate other = delegateFor(personal, CategoryType::Folder);
    EXPECT_TRUE(drop(other, *snippetDrag({greeting}), &highlighted));
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(greeting->category(), personal);
}

TEST_F(CategoryDropTest, UnknownOrForeignItemsAreSkipped)
{
    auto drag = std::make_unique<QMimeData>();
    // One URI names no object, one line is not a URI, one names a category and only the last names
    // a snippet; the drop is still taken and only cafe moves.
    drag->setData(DragTypes::snippet,
                  "x-zorvan-scrivel://Snippet/999999\nnot a uri\n" + work->objectURI().toUtf8() + '\n'
                      + cafe->objectURI().toUtf8());
    CategoryDropDelegate target = delegateFor(work, CategoryType::Folder);
    EXPECT_TRUE(drop(target, *drag));
    EXPECT_EQ(cafe->category(), work);
}

TEST_F(CategoryDropTest, DroppedFilesAreImportedOntoTheTarget)
{
    const struct {
        CategoryType type;
        Category *folder;
    } cases[]
        = {{CategoryType::Folder, personal}, {CategoryType::AllSnippets, nullptr}, {CategoryType::Trash, nullptr}};
    // The index keeps each case's file names, and so the titles looked up, apart from the earlier
    // cases'.
    int index = 0;
    for (const auto &each : cases) {
        const QUrl first = fileNamed(QStringLiteral("first%1.txt").arg(index));
        const QUrl second = fileNamed(QStringLiteral("second%1.txt").arg(index));
        ++index;
        CategoryDropDelegate target = delegateFor(each.folder, each.type);
        // The web URL between the files is not local and is never imported.
        auto drag = fileDrag({first, QUrl(QStringLiteral("https://example.com/page")), second});
        target.dropEntered(*drag);
        // A drag of files alone is answered with a copy, while one carrying snippets gets a move.
        EXPECT_EQ(target.dropUpdated(*drag), Qt::CopyAction);
        EXPECT_TRUE(target.performDrop(*drag));
        // The import follows with the next turn of the event loop.
        ASSERT_TRUE(waitUntil([&] { return importer->imported.contains(second); }));
        EXPECT_FALSE(importer->imported.contains(QUrl(QStringLiteral("https://example.com/page"))));
        for (const QUrl &file : {first, second}) {
            Snippet *made = nullptr;
            // Found by the title RecordingImporter gives, the file's base name.
            for (Snippet *snippet : controller().allSnippets()) {
                if (snippet->title() == QFileInfo(file.toLocalFile()).completeBaseName())
                    made = snippet;
            }
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->category(), each.folder);
            EXPECT_EQ(made->isInTrash(), each.type == CategoryType::Trash);
        }
    }
}

TEST_F(CategoryDropTest, ADropOfSnippetsAndFilesMovesTheSnippetsOnly)
{
    CategoryDropDelegate target = delegateFor(personal, CategoryType::Folder);
    auto drag = snippetDrag({greeting}, {fileNamed(QStringLiteral("ignored.txt"))});
    target.dropEntered(*drag);
    EXPECT_EQ(target.dropUpdated(*drag), Qt::MoveAction);
    EXPECT_TRUE(target.performDrop(*drag));
    // Runs pending events so that an import queued by the drop would have reached the importer;
    // the empty list shows none was.
    QCoreApplication::processEvents();
    EXPECT_EQ(greeting->category(), personal);
    EXPECT_TRUE(importer->imported.isEmpty());
}

// The sidebar's rows light up under a drop they would take and move what lands on them.
TEST_F(CategoryDropTest, SidebarRowsTakeDropsOfSnippets)
{
    SidebarListView sidebar;
    // Sized and shown so visualRect gives real row positions to aim at.
    sidebar.resize(260, 700);
    sidebar.show();
    QTreeView *tree = sidebar.tree();
    // Sends enter, move and drop to the tree's viewport at the row's centre, reading TargetedRole
    // after the move as whether the row lit up; after the drop the row must no longer be lit.
    // Returns whether it lit and whether the drop was accepted.
    const auto dropOn = [&](const CategorySelection &row, const QMimeData &drag) {
        const QModelIndex index = sidebar.indexOf(row);
        const QPoint at = tree->visualRect(index).center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        const bool lit = index.data(SidebarListView::TargetedRole).toBool();
        QDropEvent dropped(at, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &dropped);
        EXPECT_FALSE(index.data(SidebarListView::TargetedRole).toBool());
        return std::pair{lit, dropped.isAccepted()};
    };
    EXPECT_EQ(dropOn(CategorySelection::ofFolder(personal), *snippetDrag({greeting})), std::pair(true, true));
    EXPECT_EQ(greeting->category(), personal);
    // Popular takes no drops, so the row neither lights nor accepts.
    EXPECT_EQ(dropOn(CategorySelection::ofType(CategoryType::Popular), *snippetDrag({greeting})),
              std::pair(false, false));
    EXPECT_EQ(dropOn(CategorySelection::ofType(CategoryType::Trash), *snippetDrag({greeting})), std::pair(true, true));
    EXPECT_TRUE(greeting->isInTrash());
}

// A folder dragged out of the sidebar says what it is: the folder type with its object URI.
TEST_F(CategoryDropTest, AFolderDraggedFromTheSidebarCarriesTheFolderType)
{
    SidebarListView sidebar;
    const QModelIndex row = sidebar.indexOf(CategorySelection::ofFolder(personal));
    ASSERT_TRUE(row.isValid());
    // mimeData hands back a new object, owned here.
    std::unique_ptr<QMimeData> drag(sidebar.model()->mimeData({row}));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->data(DragTypes::category), personal->objectURI().toUtf8());
    EXPECT_TRUE(sidebar.model()->mimeTypes().contains(DragTypes::category));

    const QModelIndex allSnippets = sidebar.indexOf(CategorySelection::ofType(CategoryType::AllSnippets));
    std::unique_ptr<QMimeData> category(sidebar.model()->mimeData({allSnippets}));
    // The All Snippets row may give no data or data without the folder type; the check covers
    // both.
    EXPECT_FALSE(category && category->hasFormat(DragTypes::category)) << "only folders are folders";
}

TEST_F(CategoryDropTest, TheListTakesDropsForItsCategory)
{
    // Unlike the sidebar helper, this sends no move event, so the list's targeted state is read
    // right after the enter.
    const auto dropOnList = [](SnippetsListView &list, const QMimeData &drag) {
        QWidget *viewport = list.table()->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        const bool lit = list.isDropTargeted();
        QDropEvent dropped(at, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        EXPECT_FALSE(list.isDropTargeted());
        return std::pair{lit, dropped.isAccepted()};
    };
    // A folder's list refuses snippets: they come from that list.
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    SnippetsListView folderList(CategorySelection::ofFolder(work));
    folderList.show();
    EXPECT_EQ(dropOnList(folderList, *snippetDrag({greeting})), std::pair(false, false));
    EXPECT_EQ(greeting->category(), work);

    // The trash's list takes them into the trash; a type's list takes nothing.
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Trash));
    SnippetsListView trashList(CategorySelection::ofType(CategoryType::Trash));
    trashList.show();
    EXPECT_EQ(dropOnList(trashList, *snippetDrag({cafe})), std::pair(true, true));
    EXPECT_TRUE(cafe->isInTrash());
    SnippetsListView codeList(CategorySelection::ofType(CategoryType::Code));
    codeList.show();
    // A type's list refuses even a snippet from elsewhere.
    EXPECT_EQ(dropOnList(codeList, *snippetDrag({greeting})), std::pair(false, false));
}

} // namespace
