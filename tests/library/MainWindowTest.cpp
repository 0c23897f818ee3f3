/*
 * Drives the library's main window, a SnippetEditorMainView over the test collection, and checks
 * what its three columns show as the shared NavigationModel, SheetsModel and SettingsController
 * change. Tests change state through those shared models or through synthesized mouse and key
 * events. They then find widgets and actions by object name, so those names are part of what is
 * tested. Work that the window does on later event-loop turns is awaited with waitUntil.
 * FakeLibraryServices, when used, must be installed before open(), because the window takes its
 * services as it builds. The fixture owns the window, and tests that open it several times reset
 * it at the end of each pass.
 */
#include "LibraryTestSupport.h"
#include "library/CategoryPresentation.h"
#include "library/ContentUnavailableView.h"
#include "library/FakeLibraryServices.h"
#include "library/ShareSnippetsAction.h"
#include "library/SidebarListView.h"
#include "library/SingleSnippetDetailView.h"
#include "library/SnippetContextMenuContent.h"
#include "library/SnippetDetailView.h"
#include "library/SnippetEditorMainView.h"
#include "library/SnippetListTable.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "shell/HelpBook.h"
#include "shell/SheetsModel.h"
#include "support/DarkPalette.h"
#include "support/LayoutChecks.h"
#include "support/ShownTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace {

// Builds on the unconnected collection: no shell store or store navigation is installed. Only what
// the window itself observes reaches it, which is why the counts test forwards the counts by hand.
class MainWindowTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeCollection();
        NavigationModel::shared().finishInitiating();
    }

    void TearDown() override
    {
        // The window goes first, while the shared models it observes still exist; the base
        // TearDown resets them afterwards.
        window.reset();
        LibraryTest::TearDown();
    }

    SnippetEditorMainView &open()
    {
        // 1280×800 leaves room for all three columns. Making the window active lets focus and key
        // events reach its widgets.
        window = std::make_unique<SnippetEditorMainView>();
        window->resize(1280, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        return *window;
    }

    // Selects as a click in the sidebar does, without its 0.1 s rule.
    void select(const CategorySelection &selection)
    {
        NavigationModel::shared().setCategorySelectionStored(selection);
        // Clearing the snippet selection keeps a snippet picked in an earlier category from
        // carrying over into the next.
        NavigationModel::shared().setSelectedSnippets({});
    }

    SnippetsListView *list() const { return window->snippetList(); }

    QString contentTitle() const
    {
        // The title of the content column's placeholder, or an empty string when the column shows
        // no placeholder.
        auto *placeholder = window->content()->findChild<QLabel *>(QStringLiteral("contentUnavailableTitle"));
        return placeholder ? placeholder->text() : QString();
    }

    void typeSearch(const QString &text)
    {
        // The field takes the focus before the text changes, as if the user typed. After clear(),
        // inserting an empty string leaves the search empty.
        list()->searchField()->setFocus();
        list()->searchField()->clear();
        list()->searchField()->insert(text);
    }

    std::unique_ptr<SnippetEditorMainView> window;
};

TEST_F(MainWindowTest, EachSelectionShowsItsContentColumn)
{
    open();
    // With nothing selected at launch, the content column shows the "no selection" placeholder.
    EXPECT_EQ(contentTitle(), QStringLiteral("No Selected Folder or Category"));
    EXPECT_EQ(window->splitter()->count(), 3);

    // Counts from the collection. All Snippets has 6 (seven snippets minus the trashed draft).
    // Popular has 3 (greeting, signature and cafe, the used ones). Plain Text has 4 (the formatted
    // note, the code sample and the trashed draft excluded). Code has 1, Trash has 1 (the draft),
    // and Work has 3.
    const QList<std::pair<CategorySelection, int>> expected = {
        {CategorySelection::ofType(CategoryType::AllSnippets), 6},
        {CategorySelection::ofType(CategoryType::Popular), 3},
        {CategorySelection::ofType(CategoryType::PlainText), 4},
        {CategorySelection::ofType(CategoryType::Code), 1},
        {CategorySelection::ofType(CategoryType::Trash), 1},
        {CategorySelection::ofFolder(work), 3},
    };
    for (const auto &[selection, rows] : expected) {
        select(selection);
        ASSERT_NE(list(), nullptr);
        EXPECT_EQ(list()->model()->rowCount(), rows) << caseName(selection.type).toStdString();
    }
    // Examples has no snippet list; its placeholder appears in the detail column instead.
    select(CategorySelection::ofType(CategoryType::Examples));
    EXPECT_EQ(list(), nullptr);
    auto *noExample = window->detail()->findChild<QLabel *>(QStringLiteral("contentUnavailableTitle"));
    ASSERT_NE(noExample, nullptr);
    EXPECT_EQ(noExample->text(), QStringLiteral("No Example Snippet selected"));
}

// The collection stays on this computer: the bar under the sidebar offers no sync status.
TEST_F(MainWindowTest, TheSidebarsBottomBarHoldsAddFolderAndSettingsOnly)
{
    open();
    auto *addFolder = window->findChild<QToolButton *>(QStringLiteral("addFolderButton"));
    ASSERT_NE(addFolder, nullptr);
    QStringList parts;
    // Direct children only, compared in order, so any extra control in the bar fails the test.
    for (QWidget *child : addFolder->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        parts << child->objectName();
    EXPECT_EQ(parts, (QStringList{"addFolderButton", "sidebarSettingsMenu"}));
}

TEST_F(MainWindowTest, TheWindowFitsAScreenOf1024Pixels)
{
    open();
    select(CategorySelection::ofFolder(work));
    NavigationModel::shared().setSelectedSnippets({greeting});
    EXPECT_LE(window->minimumSizeHint().width(), 1024 - 24);
    // After a resize to 1000 pixels, each of the three columns must keep more than 100 pixels.
    window->resize(1000, 600);
    EXPECT_TRUE(waitUntil([this] { return window->width() == 1000; }));
    for (QWidget *column :
         {window->splitter()->widget(0), window->splitter()->widget(1), window->splitter()->widget(2)})
        EXPECT_GT(column->width(), 100) << column->metaObject()->className();
}

TEST_F(MainWindowTest, SearchHeaderCountsTheResults)
{
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    typeSearch(QStringLiteral("zzz"));
    EXPECT_EQ(list()->resultHeader()->text(), QStringLiteral("No results for “zzz”"));
    // A search with no hits keeps the table and its search field, with the header reporting zero.
    EXPECT_FALSE(list()->showsEmptyState()) << "a search without hits keeps the table and its field";
    typeSearch(QStringLiteral("sig"));
    EXPECT_EQ(list()->resultHeader()->text(), QStringLiteral("One result for “sig”"));
    // A search of blanks only matches all 6 live snippets, yet the header still quotes the blanks.
    typeSearch(QStringLiteral("  "));
    EXPECT_EQ(list()->resultHeader()->text(), QStringLiteral("6 results for “  ”"));
    // The thousands separator comes from the US English locale set in LibraryTest's SetUp.
    EXPECT_EQ(SnippetsListView::searchResultText(1234, QStringLiteral("q")), QStringLiteral("1,234 results for “q”"));

    // The text is a stored setting: it stays when the selection changes.
    typeSearch(QStringLiteral("e"));
    // The search text is stored in the standard defaults, so it survives a change of category.
    select(CategorySelection::ofFolder(work));
    EXPECT_EQ(list()->searchField()->text(), QStringLiteral("e"));
    EXPECT_EQ(SettingsController::standardDefaults().stringValue(QStringLiteral("SnippetListSearchText")),
              QStringLiteral("e"));
}

TEST_F(MainWindowTest, EmptyStatesAndTheTrashButton)
{
    Category *empty = makeFolder(QStringLiteral("Empty"), 2);
    open();
    select(CategorySelection::ofFolder(empty));
    // A folder with no snippets shows the empty state. The Trash, holding the draft, shows the
    // table and its button.
    EXPECT_TRUE(list()->showsEmptyState());
    select(CategorySelection::ofType(CategoryType::Trash));
    EXPECT_FALSE(list()->showsEmptyState());
    EXPECT_TRUE(list()->emptyTrashButton()->isVisible());
    // The button text may hold line breaks, so they are turned into spaces before the comparison.
    EXPECT_EQ(list()->emptyTrashButton()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
              QStringLiteral("Permanently delete all snippets in “Trash”"));
    // In the narrowest column the text takes more lines instead of being cut off.
    window->splitter()->setSizes({180, 250, 900});
    EXPECT_TRUE(waitUntil([&] { return list()->width() <= 260; }));
    EXPECT_TRUE(waitUntil([&] { return list()->emptyTrashButton()->text().contains(QLatin1Char('\n')); }));
    QPushButton *emptyTrash = list()->emptyTrashButton();
    EXPECT_TRUE(waitUntil([emptyTrash] { return emptyTrash->height() >= emptyTrash->sizeHint().height(); }))
        << emptyTrash->height() << " < " << emptyTrash->sizeHint().height();
    expectNothingClipped(list(), "the Trash's list");
    saveScreenshot(window.get(), QStringLiteral("trash-narrow"));
    // "old" matches the draft, yet a search hides the empty-trash button.
    typeSearch(QStringLiteral("old"));
    EXPECT_FALSE(list()->emptyTrashButton()->isVisible());
    typeSearch(QString());
    // Emptying the trash leaves an empty table, not the empty state, and hides the button.
    list()->emptyTrashButton()->click();
    EXPECT_TRUE(waitUntil([&] { return list()->model()->rowCount() == 0; }));
    EXPECT_FALSE(list()->showsEmptyState()) << "an empty trash shows an empty table";
    EXPECT_FALSE(list()->emptyTrashButton()->isVisible());
}

TEST_F(MainWindowTest, DeleteKeyTrashesInAFolderAndDeletesInTheTrash)
{
    open();
    select(CategorySelection::ofFolder(work));
    NavigationModel::shared().setSelectedSnippets({address});
    list()->table()->setFocus();
    // In a folder, Delete moves the selected snippet to the trash; the row leaves the list on a
    // later turn, hence the wait.
    QTest::keyClick(list()->table(), Qt::Key_Delete);
    EXPECT_TRUE(address->isInTrash());
    EXPECT_TRUE(waitUntil([&] { return list()->model()->rowOf(address) < 0; }));

    select(CategorySelection::ofType(CategoryType::Trash));
    NavigationModel::shared().setSelectedSnippets({draft});
    list()->table()->setFocus();
    // In the Trash, Delete removes the snippet for good. Address, trashed just above, is the one
    // that remains.
    QTest::keyClick(list()->table(), Qt::Key_Delete);
    EXPECT_TRUE(draft->isDeleted());
    EXPECT_TRUE(waitUntil([&] { return list()->model()->rowOf(draft) < 0; }));
    EXPECT_EQ(titlesOf(list()->model()->snippets()), QStringList({"Address"}));
}

TEST_F(MainWindowTest, SelectionFollowsTheModelAndTheTable)
{
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    NavigationModel::shared().setSelectedSnippets({cafe, code});
    EXPECT_EQ(list()->table()->selectionModel()->selectedRows().size(), 2);
    auto *summary = window->detail()
                        ->findChild<QWidget *>(QStringLiteral("multipleSnippetsSelected"))
                        ->findChild<QLabel *>(QStringLiteral("contentUnavailableTitle"));
    // Two selected snippets replace the single detail with a summary that counts them.
    EXPECT_EQ(summary->text(), QStringLiteral("2 snippets"));

    const QModelIndex row = list()->model()->index(list()->model()->rowOf(greeting));
    // Selecting in the table flows back to the navigation model, replacing cafe and code with
    // greeting.
    list()->table()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>({greeting}));
    EXPECT_TRUE(window->detail()->findChild<SingleSnippetDetailView *>());

    // A search that hides the selected row leaves the selection alone.
    typeSearch(QStringLiteral("milk"));
    EXPECT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>({greeting}));
}

// An import's snippets arrive in one turn and are then selected: one range
// insertion into the list and one range of selected rows, however many there are.
TEST_F(MainWindowTest, ManyNewSnippetsArriveInOneInsertionAndAreSelectedAsOneRange)
{
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    SnippetsTableModel *model = list()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSet<Snippet *> imported;
    // A minutesAgo of -1 dates each import a minute into the future, so with the default sort they
    // come before the six existing snippets.
    for (int i = 0; i < 2000; ++i)
        imported.insert(add(QStringLiteral("Imported %1").arg(i), QString(), QStringLiteral("text %1").arg(i), -1));
    // Flushes the model's queued changes, so all 2000 arrive in the one insertion that the spy
    // counts.
    model->processPendingChanges();
    NavigationModel::shared().setSelectedSnippets(imported);

    // 2006 = the 6 live snippets + 2000 imported.
    EXPECT_EQ(model->rowCount(), 2006);
    EXPECT_EQ(inserted.count(), 1) << "the rows went in one by one";
    EXPECT_EQ(resets.count(), 0);
    QItemSelectionModel *selection = list()->table()->selectionModel();
    EXPECT_EQ(selection->selectedRows().size(), 2000);
    // One contiguous range in the selection model means the rows were selected together, not one
    // by one.
    EXPECT_EQ(selection->selection().size(), 1) << "each row was selected on its own";
    const QList<Snippet *> rows = model->snippets();
    EXPECT_EQ(QSet<Snippet *>(rows.begin(), rows.begin() + 2000), imported) << "the newest come first";
}

// An import's rows arrive slice by slice while the user works in the list:
// the row the user selected stays selected, current and where the user saw
// it after each slice, whether the new rows come in one block (newest first) or between
// the others (by title), and each row is shown in order as it arrives.
TEST_F(MainWindowTest, TheUsersSelectionAndCurrentRowSurviveEachSliceOfAnImport)
{
    struct Order {
        SnippetSortOption option;
        bool ascending;
    };
    // Two passes: newest first puts the imports in one block at the top, while ascending title
    // spreads them among the older rows. Each pass opens its own window.
    for (const Order order : {Order{SnippetSortOption::creationDate, false}, Order{SnippetSortOption::title, true}}) {
        SCOPED_TRACE(int(order.option));
        SettingsController::shared().setSnippetsSortOption(order.option);
        SettingsController::shared().setAscendingSnippetSortation(order.ascending);
        open();
        select(CategorySelection::ofType(CategoryType::AllSnippets));
        SnippetsTableModel *model = list()->model();
        QListView *table = list()->table();
        // The user scrolls down a longer list and clicks a row there.
        for (int i = 0; i < 200; ++i)
            add(QStringLiteral("%1 Older %2").arg(QChar(u'A' + i % 26)).arg(i), QString(), QStringLiteral("text"),
                100 + i);
        model->processPendingChanges();
        table->scrollTo(model->index(model->rowOf(cafe)), QAbstractItemView::PositionAtCenter);
        const QPoint clicked = table->visualRect(model->index(model->rowOf(cafe))).center();
        // A real click on cafe's centre selects cafe and makes it current. The clicked point is
        // kept to check later that the row has not moved on screen.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, clicked);
        ASSERT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>({cafe}));
        ASSERT_EQ(model->snippetAt(table->currentIndex().row()), cafe);

        QSet<Snippet *> imported;
        QStringList misplaced;
        // For every inserted range, records any row that does not hold an imported snippet.
        // Connected with the table as context, so it goes when the window does.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, table,
                         [&](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row) {
                                 if (!imported.contains(model->snippetAt(row)))
                                     misplaced << QString::number(row);
                             }
                         });
        for (int slice = 0; slice < 3; ++slice) {
            for (int i = 0; i < 300; ++i) {
                // Titles again cycle A…Z so that, under a title sort, each slice's rows fall
                // between existing ones.
                const QString title = QStringLiteral("%1 Imported %2").arg(QChar(u'A' + i % 26)).arg(slice * 300 + i);
                // Slice 0 is one minute ahead, slice 1 two minutes and so on, so each later slice
                // is newer than the one before.
                imported.insert(add(title, QString(), QStringLiteral("text"), -1 - slice));
            }
            model->processPendingChanges();
            // Lets the view handle the insertions before the selection and scroll position are
            // checked.
            QCoreApplication::processEvents();
            EXPECT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>({cafe}));
            const QModelIndexList selectedRows = table->selectionModel()->selectedRows();
            ASSERT_EQ(selectedRows.size(), 1);
            EXPECT_EQ(model->snippetAt(selectedRows.first().row()), cafe);
            EXPECT_EQ(model->snippetAt(table->currentIndex().row()), cafe) << "after slice " << slice;
            // The row under the clicked point is still the current one, so the view kept cafe
            // where the user saw it.
            EXPECT_EQ(table->indexAt(clicked), table->currentIndex()) << "the row stays where the user saw it";
        }
        EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(u' ').toStdString();
        // A fresh model over the same context gives the expected final order.
        SnippetsTableModel fresh(controller().context(), CategoryType::AllSnippets, nullptr);
        EXPECT_EQ(model->snippets(), fresh.snippets()) << "in order";
        window.reset();
    }
}

// An import selects its snippets as soon as the last one is made, before
// the list has taken the last rows in its next turn: those are selected too.
TEST_F(MainWindowTest, SnippetsSelectedAsTheyAreMadeAreSelectedInTheList)
{
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    QSet<Snippet *> imported;
    for (int i = 0; i < 300; ++i)
        imported.insert(add(QStringLiteral("Imported %1").arg(i), QString(), QStringLiteral("text"), -1));
    // The selection is set before the model has taken the new rows, since processPendingChanges is
    // not called.
    NavigationModel::shared().setSelectedSnippets(imported);
    EXPECT_EQ(list()->table()->selectionModel()->selectedRows().size(), 300);
    // After the model's next turn, the 300 are still selected.
    QCoreApplication::processEvents();
    EXPECT_EQ(NavigationModel::shared().selectedSnippets(), imported);
}

TEST_F(MainWindowTest, TitleIsRenamedInPlace)
{
    // The rows host the editor's abbreviation field; this one stores as it is left.
    auto services = std::make_shared<FakeLibraryServices>();
    // Stands in for the editor's abbreviation field: it stores the text when editing finishes and
    // then tells the row it is done.
    services->onAbbreviationField = [](Snippet *snippet, QWidget *parent, std::function<void()> finished) {
        auto *field = new QLineEdit(parent);
        field->setObjectName(QStringLiteral("snippetAbbreviationField"));
        QObject::connect(field, &QLineEdit::editingFinished, field, [field, snippet, finished] {
            snippet->setAbbreviation(field->text());
            finished();
        });
        return field;
    };
    ServiceRegistry::install<LibraryServices>(services);
    open();
    select(CategorySelection::ofFolder(work));
    NavigationModel::shared().setSelectedSnippets({address});
    list()->editTitle(address);
    auto *field = list()->table()->findChild<QLineEdit *>(QStringLiteral("snippetTitleField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Address"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Home address"));
    // Return ends the edit; the store sees the title only on a later turn.
    QTest::keyClick(field, Qt::Key_Return);
    // The delegate commits on the next turn of the event loop.
    EXPECT_TRUE(waitUntil([&] { return address->title() == QStringLiteral("Home address"); }));
    // A title typed by the user counts as custom.
    EXPECT_TRUE(address->titleIsCustom());

    list()->editAbbreviation(address);
    auto *abbreviation = list()->table()->findChild<QLineEdit *>(QStringLiteral("snippetAbbreviationField"));
    ASSERT_NE(abbreviation, nullptr);
    QTest::keyClicks(abbreviation, QStringLiteral("hom"));
    // Leaving the field stores it, as Return does.
    abbreviation->clearFocus();
    list()->table()->setFocus();
    EXPECT_TRUE(waitUntil([&] { return address->abbreviation() == QStringLiteral("hom"); }));
    EXPECT_TRUE(waitUntil(
        [&] { return !list()->table()->findChild<QLineEdit *>(QStringLiteral("snippetAbbreviationField")); }));
}

// A folder renamed in the sidebar is stored as it is typed, as a snippet's
// title is, not only on Return or when the field loses the focus.
TEST_F(MainWindowTest, AFolderRenamedInTheSidebarIsStoredAsItIsTyped)
{
    open();
    SidebarListView *sidebar = window->sidebar();
    const QModelIndex row = sidebar->indexOf(CategorySelection::ofFolder(work));
    // The folder's row is made current before the rename starts.
    sidebar->tree()->setCurrentIndex(row);
    sidebar->renameFolder(work);
    auto *field = sidebar->tree()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Office"));
    // The folder title changes while the field is still open, without Return or a loss of focus.
    EXPECT_TRUE(waitUntil([&] { return work->title() == QStringLiteral("Office"); }));
    EXPECT_TRUE(field->isVisible()) << "the field closed while the user types";
}

// The highlighted row is the category the list shows: a Ctrl+click on it leaves both as they are.
TEST_F(MainWindowTest, ACtrlClickOnTheSelectedSidebarRowKeepsItSelected)
{
    open();
    SidebarListView *sidebar = window->sidebar();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    const QModelIndex row = sidebar->indexOf(CategorySelection::ofType(CategoryType::AllSnippets));
    // Waits until the sidebar highlights the row that matches the stored selection.
    ASSERT_TRUE(waitUntil([&] { return sidebar->tree()->selectionModel()->isSelected(row); }));
    QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      sidebar->tree()->visualRect(row).center());
    EXPECT_EQ(NavigationModel::shared().categorySelection(),
              std::optional(CategorySelection::ofType(CategoryType::AllSnippets)));
    EXPECT_TRUE(waitUntil([&] { return sidebar->tree()->selectionModel()->isSelected(row); }))
        << "the row lost its highlight while the list still shows it";
}

TEST_F(MainWindowTest, SidebarCountsFollowMoves)
{
    // Counts for All Snippets and Trash are computed up front; Popular is never counted, so it
    // reads 0.
    controller().updateNumberOfSnippets(CategoryType::AllSnippets);
    controller().updateNumberOfSnippets(CategoryType::Trash);
    // The application forwards the store's counts to the navigation model.
    QObject::connect(&controller(), &PersistenceController::numberOfSnippetsChanged, &NavigationModel::shared(),
                     &NavigationModel::setNumberOfSnippets);
    open();
    SidebarListView *sidebar = window->sidebar();
    const auto countOf = [&](const CategorySelection &selection) {
        return sidebar->indexOf(selection).data(SidebarListView::CountRole).toInt();
    };
    EXPECT_EQ(countOf(CategorySelection::ofFolder(work)), 3);
    EXPECT_EQ(countOf(CategorySelection::ofFolder(personal)), 1);
    EXPECT_EQ(countOf(CategorySelection::ofType(CategoryType::Popular)), 0) << "never counted";

    // Moving address and trashing greeting: Work goes from 3 to 1, Personal from 1 to 2, Trash
    // from 1 to 2, and All Snippets from 6 to 5.
    controller().moveSnippets({address}, personal);
    controller().moveToTrash({greeting});
    EXPECT_TRUE(waitUntil([&] { return countOf(CategorySelection::ofFolder(work)) == 1; }));
    EXPECT_EQ(countOf(CategorySelection::ofFolder(personal)), 2);
    EXPECT_TRUE(waitUntil([&] { return countOf(CategorySelection::ofType(CategoryType::Trash)) == 2; }));
    EXPECT_EQ(countOf(CategorySelection::ofType(CategoryType::AllSnippets)), 5);
}

TEST_F(MainWindowTest, ShortcutBadgeShowsOnTheSelectedFolderRow)
{
    // The body runs once per palette and resets the window at its end, so each pass opens a fresh
    // one.
    inLightAndDarkPalettes([&](const QString &name, const QPalette &) {
        open();
        select(CategorySelection::ofFolder(work));
        SidebarListView *sidebar = window->sidebar();
        const QModelIndex row = sidebar->indexOf(CategorySelection::ofFolder(work));
        ASSERT_TRUE(waitUntil([&] { return sidebar->tree()->selectionModel()->isSelected(row); }));
        // The count is drawn in the same row, so the badge must show beside it.
        ASSERT_GT(row.data(SidebarListView::CountRole).toInt(), 0) << "the count is drawn beside the badge";
        const auto rowPicture = [&](const QString &shortcut) {
            // Writes the shortcut text straight into the row's data and grabs only that row; with
            // and without a badge, the two pictures must differ.
            sidebar->tree()->model()->setData(row, shortcut, SidebarListView::ShortcutRole);
            return sidebar->tree()->viewport()->grab(sidebar->tree()->visualRect(row)).toImage();
        };
        const QImage withoutBadge = rowPicture(QString());
        const QImage withBadge = rowPicture(QStringLiteral("Ctrl+Alt+W"));
        if (qEnvironmentVariableIsSet("ZS_SCREENSHOT_DIR"))
            window->grab().save(qEnvironmentVariable("ZS_SCREENSHOT_DIR")
                                + QStringLiteral("/sidebar-badge-%1.png").arg(name));
        EXPECT_NE(withBadge, withoutBadge) << name.toStdString() << ": the selection hides the badge";
        window.reset();
    });
}

TEST_F(MainWindowTest, SidebarRowsSelectAndFoldersReorder)
{
    // A Public folder sorted last. Its source keeps it after the other folders whatever its
    // number.
    Category *shared = makeFolder(QStringLiteral("Team"), 2, SourceType::Public);
    open();
    SidebarListView *sidebar = window->sidebar();
    EXPECT_EQ(sidebar->folders(), QList<Category *>({work, personal, shared}));
    const QModelIndex row = sidebar->indexOf(CategorySelection::ofFolder(personal));
    // The click is repeated inside the wait, because a sidebar click is applied under the
    // sidebar's 0.1 s rule and may not take effect at once.
    ASSERT_TRUE(waitUntil([&] {
        sidebar->tree()->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        return NavigationModel::shared().categorySelection() == CategorySelection::ofFolder(personal);
    }));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->model()->folder(), personal);

    // The Public folder dragged to the top is numbered there yet shown after the others.
    sidebar->moveFolder(2, 0);
    EXPECT_FALSE(NavigationModel::shared().categorySelection().has_value());
    EXPECT_EQ(shared->sort(), 0);
    EXPECT_EQ(work->sort(), 1);
    EXPECT_EQ(personal->sort(), 2);
    EXPECT_EQ(sidebar->folders(), QList<Category *>({work, personal, shared}));
    // Index 1 of the shown order is Personal, so it moves above Work.
    sidebar->moveFolder(1, 0);
    EXPECT_EQ(sidebar->folders(), QList<Category *>({personal, work, shared}));
}

// The Folders header has its own Add Folder button, at the header's end.
TEST_F(MainWindowTest, TheFoldersHeaderAddsAFolder)
{
    open();
    SidebarListView *sidebar = window->sidebar();
    auto *button = sidebar->findChild<QToolButton *>(QStringLiteral("foldersHeaderAddFolderButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Add Folder"));
    const QModelIndex foldersHeader = sidebar->indexOf(CategorySelection::ofFolder(work)).parent();
    const QRect header = sidebar->tree()->visualRect(foldersHeader);
    // The button's rectangle, mapped into viewport coordinates so it can be compared with the
    // header row's visual rectangle.
    const QRect where(button->mapTo(sidebar->tree()->viewport(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(header.contains(where)) << "the button sits in the header's row";
    EXPECT_GT(where.left(), header.center().x()) << "at the header's end";

    const qsizetype before = sidebar->folders().size();
    button->click();
    EXPECT_TRUE(waitUntil([&] { return sidebar->folders().size() == before + 1; }));
}

TEST_F(MainWindowTest, RemoveDuplicatesActsOnTheCategoryOfItsMenu)
{
    // Duplicates by text: one of greeting in Personal, one of the code sample, and one of the bold
    // note that is then trashed.
    Snippet *copy = add(QStringLiteral("Greeting copy"), QString(), QStringLiteral("Hello there"), 1, personal);
    Snippet *codeCopy
        = add(QStringLiteral("Code copy"), QString(), QStringLiteral("let x = 1;"), 1, nullptr, SnippetType::code);
    Snippet *trashedCopy = add(QStringLiteral("Trashed"), QString(), QStringLiteral("Remember the milk"), 1);
    trashedCopy->setDeletionDate(QDateTime::currentDateTime());
    open();
    SidebarListView *sidebar = window->sidebar();
    QMenu menu;
    sidebar->fillContextMenu(&menu, sidebar->indexOf(CategorySelection::ofType(CategoryType::PlainText)));
    auto *remove = menu.findChild<QAction *>(QStringLiteral("removeDuplicatesAction"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    // Exactly one of the two plain-text copies is trashed; which one is not fixed.
    EXPECT_TRUE(copy->isInTrash() != greeting->isInTrash()) << "one of the two plain-text copies goes";
    EXPECT_FALSE(codeCopy->isInTrash()) << "code snippets are not in Plain Text";
    EXPECT_FALSE(code->isInTrash());
    // The bold note is formatted and its only duplicate is in the trash, so it is not removed.
    EXPECT_FALSE(bold->isInTrash()) << "a copy in the trash is no live duplicate";
    EXPECT_TRUE(trashedCopy->isInTrash());

    QMenu smartMenu;
    // The Smart category's context menu offers no items at all.
    sidebar->fillContextMenu(&smartMenu, sidebar->indexOf(CategorySelection::ofType(CategoryType::Smart)));
    EXPECT_TRUE(smartMenu.isEmpty());
}

TEST_F(MainWindowTest, DetailFollowsTheSelectedSnippets)
{
    Snippet *smart
        = add(QStringLiteral("Ask"), QString(), QStringLiteral("Summarise"), 1, nullptr, SnippetType::smart);
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    EXPECT_TRUE(window->detail()->findChild<QWidget *>(QStringLiteral("noSnippetSelected")));
    NavigationModel::shared().setSelectedSnippets({smart});
    // While smart snippets are switched off, a smart snippet shows a notice instead of its detail.
    EXPECT_TRUE(window->detail()->findChild<QWidget *>(QStringLiteral("smartSnippetsNotice")));
    EXPECT_EQ(SettingsController::standardDefaults().integerValue(QStringLiteral("SettingTabSelection")), 5);
    // Below "Open Settings", a link to the help on smart snippets.
    const auto *help = window->detail()->findChild<QLabel *>(QStringLiteral("smartSnippetsHelpLink"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->openExternalLinks());
    // The quote after the URL means the link's target ends exactly at that help page.
    EXPECT_TRUE(help->text().contains(HelpBook::linkTo(QStringLiteral("Smart-Snippets")).toString() + u'"'))
        << help->text().toStdString();
    // Switching smart snippets on replaces the notice with the snippet's detail view.
    SettingsController::standardDefaults().setValue(QStringLiteral("EnableSmartSnippets"), true);
    EXPECT_TRUE(waitUntil([&] { return window->detail()->findChild<SingleSnippetDetailView *>() != nullptr; }));
}

// The detail's Insert Macro button is there for snippets with text and
// follows a type change of the shown snippet, both ways.
TEST_F(MainWindowTest, TheInsertMacroButtonFollowsATypeChangeOfTheShownSnippet)
{
    auto services = std::make_shared<FakeLibraryServices>();
    // The fake macro menu gives the detail's Insert Macro button a menu to show.
    services->onInsertMacroMenu = [](QWidget *parent) { return new QMenu(QStringLiteral("Insert Macro"), parent); };
    ServiceRegistry::install<LibraryServices>(services);
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    NavigationModel::shared().setSelectedSnippets({signature});
    auto *detail = window->detail()->findChild<SingleSnippetDetailView *>();
    ASSERT_NE(detail, nullptr);
    auto *button = detail->findChild<QToolButton *>(QStringLiteral("insertMacroButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // Changing the shown snippet's type to image hides the button; changing it back shows it
    // again.
    signature->setType(SnippetType::image);
    EXPECT_TRUE(waitUntil([&] { return !button->isVisible(); })) << "an image has no text to put a macro in";
    signature->setType(SnippetType::plainText);
    EXPECT_TRUE(waitUntil([&] { return button->isVisible(); }));
}

// One "Share" for one snippet (the detail's toolbar) and for several (the
// summary's button): enabled while snippets are selected, and what it hands
// on are the files of exactly the selected snippets.
TEST_F(MainWindowTest, ShareOffersTheSelectedSnippetsFiles)
{
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    struct Case {
        QSet<Snippet *> selected;
        const char *shownIn;
    };
    // One snippet shares from the detail's toolbar; two or three share from the summary.
    const Case cases[] = {
        {{signature}, "SingleSnippetSplitViewDetailView"},
        {{greeting, cafe}, "multipleSnippetsSelected"},
        {{greeting, cafe, code}, "multipleSnippetsSelected"},
    };
    for (const Case &test : cases) {
        // The clipboard is cleared so that data left by an earlier case cannot pass this one.
        QApplication::clipboard()->clear();
        NavigationModel::shared().setSelectedSnippets(test.selected);
        QWidget *place = window->detail()->findChild<QWidget *>(QLatin1String(test.shownIn));
        ASSERT_NE(place, nullptr) << test.shownIn;
        auto *share = place->findChild<QAction *>(QStringLiteral("shareAction"));
        ASSERT_NE(share, nullptr) << test.shownIn;
        EXPECT_TRUE(share->isEnabled());
        EXPECT_EQ(share->text(), QStringLiteral("Share"));
        share->trigger();
        // In this test the shared files arrive on the clipboard as URLs, and their local paths are
        // compared with each snippet's titled file.
        const QMimeData *shared = QApplication::clipboard()->mimeData();
        ASSERT_NE(shared, nullptr);
        QSet<QString> files;
        for (const QUrl &url : shared->urls())
            files << url.toLocalFile();
        QSet<QString> expected;
        for (Snippet *snippet : test.selected)
            expected << *snippet->titledFileURL();
        EXPECT_EQ(files, expected) << test.selected.size() << " selected";
    }
}

// The detail's toolbar and the summary in both palettes; with
// ZS_SCREENSHOT_DIR set the pictures are kept there.
TEST_F(MainWindowTest, ShareIsShownInLightAndDarkPalettes)
{
    inLightAndDarkPalettes([&](const QString &name, const QPalette &) {
        open();
        select(CategorySelection::ofType(CategoryType::AllSnippets));
        for (const auto &[shown, selected] :
             {std::pair{QStringLiteral("one"), QSet<Snippet *>{signature}},
              std::pair{QStringLiteral("several"), QSet<Snippet *>{greeting, cafe}}}) {
            NavigationModel::shared().setSelectedSnippets(selected);
            QCoreApplication::processEvents();
            const QList<QToolButton *> buttons = window->detail()->findChildren<QToolButton *>();
            // Share counts as shown only through a visible, enabled tool button whose default
            // action is the share action.
            const bool shareShown = std::any_of(buttons.begin(), buttons.end(), [](QToolButton *button) {
                return button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("shareAction")
                    && button->isVisible() && button->isEnabled();
            });
            EXPECT_TRUE(shareShown) << name.toStdString() << ", " << shown.toStdString();
            if (qEnvironmentVariableIsSet("ZS_SCREENSHOT_DIR"))
                window->grab().save(qEnvironmentVariable("ZS_SCREENSHOT_DIR")
                                    + QStringLiteral("/share-%1-%2.png").arg(shown, name));
        }
        window.reset();
    });
}

TEST_F(MainWindowTest, ShareForTheSelectionIsDisabledWhileNoneIsSelected)
{
    NavigationModel::shared().setSelectedSnippets({});
    QObject owner;
    // The action follows the navigation model's selection: enabled with one or more snippets,
    // disabled with none.
    QAction *share = ShareSnippetsAction::makeForSelection(&owner);
    EXPECT_FALSE(share->isEnabled());
    NavigationModel::shared().setSelectedSnippets({greeting});
    EXPECT_TRUE(share->isEnabled());
    NavigationModel::shared().setSelectedSnippets({});
    EXPECT_FALSE(share->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("the user's words"));
    // Triggering it with nothing selected must leave the clipboard's text as it was.
    share->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's words"))
        << "nothing shared, nothing replaced";
}

// The user types in the editor while the record changes under it (the
// editor's own saves, a change merged from elsewhere) or the arrangement
// changes: the editor stays the same widget, with the focus.
TEST_F(MainWindowTest, EditorKeepsTheFocusWhileTheSnippetOrTheArrangementChanges)
{
    auto services = std::make_shared<FakeLibraryServices>();
    // A plain QTextEdit as the snippet editor, so the test can tell whether the same widget
    // survives.
    services->onSnippetEditor = [](Snippet *) { return new QTextEdit; };
    ServiceRegistry::install<LibraryServices>(services);
    struct Case {
        const char *name;
        bool previewMode;
        std::function<void()> change;
    };
    // A stored text, a title changed while the preview shows beside the editor, and the macro
    // preview switched on: after each, the editor must stay the same widget, visible and focused.
    const Case cases[] = {
        {"text stored", false, [this] { signature->setPlainTextForPlainType(QStringLiteral("Best, Ana")); }},
        {"title stored beside the preview", true, [this] { signature->applyTitle(QStringLiteral("Sign-off")); }},
        {"preview switched on", false,
         [] { SettingsController::shared().setShowMacroReplacementPreviewInSnippetEditor(true); }},
    };
    for (const Case &test : cases) {
        // Set before open() so the window builds with the case's arrangement.
        SettingsController::shared().setShowPreviewNextToEditorText(true);
        SettingsController::shared().setShowMacroReplacementPreviewInSnippetEditor(test.previewMode);
        open();
        select(CategorySelection::ofType(CategoryType::AllSnippets));
        NavigationModel::shared().setSelectedSnippets({signature});
        auto *detail = window->detail()->findChild<SingleSnippetDetailView *>();
        ASSERT_NE(detail, nullptr);
        auto *editor = detail->findChild<QTextEdit *>();
        ASSERT_NE(editor, nullptr) << test.name;
        editor->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->hasFocus(); })) << test.name;

        test.change();
        // Two turns of the event loop let rebuilds that are posted from within a turn run too.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(detail->findChild<QTextEdit *>(), editor) << test.name;
        EXPECT_TRUE(editor->isVisible()) << test.name;
        EXPECT_TRUE(editor->hasFocus()) << test.name << ": the focus went to "
                                        << (QApplication::focusWidget()
                                                ? QApplication::focusWidget()->metaObject()->className()
                                                : "nothing");
        window.reset();
    }
    SettingsController::shared().setShowMacroReplacementPreviewInSnippetEditor(false);
}

TEST(SingleSnippetArrangement, FollowsTypeSettingsAndWidth)
{
    using A = SingleSnippetDetailView::Arrangement;
    struct Case {
        bool image, preview, nextTo;
        int width;
        A expected;
    };
    // An image or a switched-off preview gives the editor alone. A preview not set beside the
    // editor gives the preview alone. Beside the editor needs at least 600 pixels, and 599 falls
    // back to the preview alone.
    const Case cases[] = {
        {true, true, true, 900, A::editorOnly},    {false, false, true, 900, A::editorOnly},
        {false, true, false, 900, A::previewOnly}, {false, true, true, 600, A::sideBySide},
        {false, true, true, 599, A::previewOnly},
    };
    for (const Case &test : cases)
        EXPECT_EQ(SingleSnippetDetailView::arrangementFor(test.image, test.preview, test.nextTo, test.width),
                  test.expected);
}

// The window drawn in the light and the dark palette: the rows' texts stand
// out from their background in both. With ZS_SCREENSHOT_DIR set, the two
// pictures are kept there.
TEST_F(MainWindowTest, RowsAreReadableInLightAndDarkPalettes)
{
    inLightAndDarkPalettes([&](const QString &name, const QPalette &palette) {
        open();
        select(CategorySelection::ofType(CategoryType::AllSnippets));
        NavigationModel::shared().setSelectedSnippets({signature});
        QCoreApplication::processEvents();
        const QImage picture = window->grab().toImage();
        if (qEnvironmentVariableIsSet("ZS_SCREENSHOT_DIR"))
            picture.save(qEnvironmentVariable("ZS_SCREENSHOT_DIR") + QStringLiteral("/library-%1.png").arg(name));

        // The first unselected row: its title's darkest or lightest pixel against the base colour.
        QListView *table = list()->table();
        // The bold note's row, which is not selected, because signature is.
        const QRect row = table->visualRect(list()->model()->index(list()->model()->rowOf(bold)));
        const QImage rowPicture = table->viewport()->grab(row).toImage();
        const int base = palette.color(QPalette::Base).lightness();
        int strongest = 0;
        // Only the left half of the row is scanned, where the title is drawn.
        for (int y = 0; y < rowPicture.height(); ++y)
            for (int x = 0; x < rowPicture.width() / 2; ++x)
                strongest = qMax(strongest, qAbs(QColor(rowPicture.pixel(x, y)).lightness() - base));
        // The strongest lightness difference from the base colour must exceed 120 of 255 in both
        // palettes.
        EXPECT_GT(strongest, 120) << name.toStdString() << ": the title does not stand out";
        window.reset();
    });
}

// "More Settings" (and the Edit menu's command) set the snippet being
// edited; the main window opens the settings sheet for it once, and closing
// the sheet clears it so that the next request opens a fresh one.
TEST_F(MainWindowTest, SnippetBeingEditedOpensItsSettingsSheetOnce)
{
    auto services = std::make_shared<FakeLibraryServices>();
    QList<Snippet *> presented;
    QPointer<QDialog> sheet;
    // Records each request and opens a dialog that deletes itself on close. QPointer clears itself
    // if the dialog is gone.
    services->onPresentSnippetSettings = [&](Snippet *snippet, QWidget *parent) {
        presented << snippet;
        auto *dialog = new QDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        sheet = dialog;
        return dialog;
    };
    ServiceRegistry::install<LibraryServices>(services);
    open();
    SheetsModel::shared().setSnippetBeingEdited(signature);
    ASSERT_EQ(presented, QList<Snippet *>{signature});
    QDialog *opened = sheet.data();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->parentWidget(), window.get());
    // Setting the same snippet again while its sheet is open must not open another sheet.
    SheetsModel::shared().setSnippetBeingEdited(signature);
    EXPECT_EQ(presented.size(), 1) << "an open sheet is not opened twice";

    // Closing the sheet clears the snippet being edited, so the next request opens a new sheet.
    opened->reject();
    EXPECT_EQ(SheetsModel::shared().snippetBeingEdited(), nullptr);
    SheetsModel::shared().setSnippetBeingEdited(signature);
    EXPECT_EQ(presented.size(), 2);
}

} // namespace

TEST_F(MainWindowTest, NoShownTextLooksLikeATextKey)
{
    open();
    // Every category type the sidebar offers, and a folder, are checked for shown texts that look
    // like untranslated keys.
    const QList<CategorySelection> selections = {
        CategorySelection::ofType(CategoryType::AllSnippets), CategorySelection::ofType(CategoryType::Examples),
        CategorySelection::ofType(CategoryType::Popular),     CategorySelection::ofType(CategoryType::PlainText),
        CategorySelection::ofType(CategoryType::Formatted),   CategorySelection::ofType(CategoryType::Image),
        CategorySelection::ofType(CategoryType::Code),        CategorySelection::ofType(CategoryType::Smart),
        CategorySelection::ofType(CategoryType::Trash),       CategorySelection::ofFolder(work),
    };
    for (const CategorySelection &selection : selections) {
        select(selection);
        QCoreApplication::processEvents();
        EXPECT_EQ(ShownTexts::keyLikeTextsOf(window.get()), QStringList()) << caseName(selection.type).toStdString();
    }
    // The tip of every category type is checked as well, including types the sidebar did not
    // select above.
    for (CategoryType type : EnumCases<CategoryType>::all) {
        const CategoryPresentation::Tip tip = CategoryPresentation::tip(type);
        EXPECT_EQ(ShownTexts::keyLike({tip.title, tip.message}), QStringList()) << caseName(type).toStdString();
    }
    QMenu menu;
    // The snippet context menu's items for greeting are checked the same way.
    SnippetContextMenuContent::addItems(&menu, {greeting}, true);
    EXPECT_EQ(ShownTexts::keyLikeTextsOf(&menu), QStringList());
}

// Dragged snippets show a small translucent label beside the pointer, not
// their opaque rows across the list, which hid the folder under the pointer.
TEST_F(MainWindowTest, DraggedSnippetsShowASmallLabelBesideThePointer)
{
    open();
    select(CategorySelection::ofType(CategoryType::AllSnippets));
    ASSERT_TRUE(qobject_cast<SnippetListTable *>(list()->table()));
    for (const QList<Snippet *> &dragged : {QList<Snippet *>{greeting}, QList<Snippet *>{greeting, cafe, code}}) {
        // The drag image must be at most 240 wide, narrower than the list, under 40 high, and
        // transparent at its corner. A pixel near its left edge must be translucent so the target
        // shows through.
        const QImage image = snippetDragImage(dragged, list()->table()->palette()).toImage();
        ASSERT_FALSE(image.isNull());
        const QSizeF size = image.deviceIndependentSize();
        EXPECT_LE(size.width(), 240);
        EXPECT_LT(size.width(), list()->table()->viewport()->width());
        EXPECT_LT(size.height(), 40);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corners";
        EXPECT_LT(qAlpha(image.pixel(6, image.height() / 2)), 255) << "the drop target shows through";
    }
    // Both offsets are positive, so the label sits beside the pointer, below and to the right,
    // instead of under it.
    EXPECT_GT(SnippetListTable::kDragImageOffset.x(), 0);
    EXPECT_GT(SnippetListTable::kDragImageOffset.y(), 0);
}
