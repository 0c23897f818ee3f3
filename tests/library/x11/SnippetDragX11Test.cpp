/*
 * Drives a real X11 pointer to drag a snippet from the snippet list onto a folder in the sidebar,
 * then checks that the snippet moved there and is not in the trash. The fixture installs fake
 * library services whose drag data is built by SnippetTransfer. The test skips unless the platform
 * is xcb. It presses, moves in timed steps and then releases.
 */
#include "../LibraryTestSupport.h"
#include "library/FakeLibraryServices.h"
#include "library/SidebarListView.h"
#include "library/SnippetEditorMainView.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "support/RealPointer.h"
#include "transfer/SnippetTransfer.h"

#include <QApplication>
#include <QListView>
#include <QTimer>
#include <QTreeView>

namespace {

class SnippetDragX11Test : public ConnectedLibraryTest
{
protected:
    void SetUp() override
    {
        ConnectedLibraryTest::SetUp();
        auto services = std::make_shared<FakeLibraryServices>();
        // The drop target receives the mime data that SnippetTransfer builds, just as it would
        // from a real drag.
        services->onDragData = [](const QList<Snippet *> &snippets) { return SnippetTransfer::mimeData(snippets); };
        ServiceRegistry::install<LibraryServices>(services);
    }
};

TEST_F(SnippetDragX11Test, ASnippetDraggedFromTheListLandsInTheFolder)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    RealPointer pointer;
    ASSERT_TRUE(pointer.isAvailable());
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));
    SnippetEditorMainView window;
    window.resize(1200, 800);
    window.move(20, 20);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow() && window.snippetList(); }));
    SnippetsListView *list = window.snippetList();
    // Pending changes are flushed first so that rowOf can find the snippet.
    list->model()->processPendingChanges();
    const int row = list->model()->rowOf(code);
    ASSERT_GE(row, 0);
    QListView *table = list->table();
    const QPoint from = table->viewport()->mapToGlobal(table->visualRect(list->model()->index(row)).center());
    QTreeView *tree = window.sidebar()->tree();
    const QPoint to = tree->viewport()->mapToGlobal(
        tree->visualRect(window.sidebar()->indexOf(CategorySelection::ofFolder(personal))).center());

    // Press, then move in steps while the drag runs its own event loop, then let go.
    pointer.moveTo(from);
    // Waiting until the viewport registers the pointer ensures the press lands on the list and can
    // start a drag.
    ASSERT_TRUE(waitUntil([&] { return table->viewport()->underMouse(); }));
    pointer.button(true);
    QList<QPoint> path;
    // Twenty evenly spaced points: step 10 is halfway, and step 20 equals to exactly.
    for (int step = 1; step <= 20; ++step)
        path << from + (to - from) * step / 20;
    int next = 0;
    // The moves are scheduled on a timer so they keep firing inside the drag's event loop, not
    // after it returns.
    QTimer steps;
    steps.setInterval(30);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (next < path.size()) {
            pointer.moveTo(path[next++]);
        } else if (next == path.size()) {
            ++next;
            pointer.button(false);
            steps.stop();
        }
    });
    steps.start();
    EXPECT_TRUE(waitUntil([&] { return code->category() == personal; }, 10000));
    EXPECT_FALSE(code->isInTrash());
    // If the wait timed out partway along the path, the test stops the timer and releases the
    // button so it is not left held down.
    if (steps.isActive()) {
        steps.stop();
        pointer.button(false);
    }
}

} // namespace
