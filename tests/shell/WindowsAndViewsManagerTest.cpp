#include "shell/WindowsAndViewsManager.h"

#include "ShellTest.h"
#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "shell/ApplicationActivation.h"
#include "shell/GlobalSubstitutionPreviewModel.h"
#include "shell/FloatingPanel.h"
#include "store/SettingsController.h"

#include <QLabel>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <gmock/gmock.h>

#include <optional>

struct PlacementCase {
    QPoint pointer;
    QPoint expectedTopLeft;
};

class PanelPlacementTest : public ::testing::TestWithParam<PlacementCase>
{};

// A 1000 × 700 visible frame at (100, 50) and a 300 × 200 panel.
TEST_P(PanelPlacementTest, keepsThePanelInsideTheVisibleFrame)
{
    const QRect visible(100, 50, 1000, 700);
    EXPECT_EQ(WindowsAndViewsManager::panelTopLeftNextToPointer(visible, QSize(300, 200), GetParam().pointer),
              GetParam().expectedTopLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelPlacementTest,
                         ::testing::Values(PlacementCase{{600, 300}, {300, 300}}, // right edge at the pointer
                                           PlacementCase{{1095, 55}, {795, 55}}, // top-right corner
                                           PlacementCase{{1200, 10}, {800, 50}}, // beyond the top-right corner
                                           PlacementCase{{105, 300}, {100, 300}}, // left edge
                                           PlacementCase{{700, 740}, {400, 550}})); // bottom edge

struct InsideCase {
    const char *name;
    QSize size;
    QPoint asked;
    QPoint expectedTopLeft;
};

// A 1024 × 740 area at (0, 28), as a 1024 × 768 screen with a panel on top.
TEST(PanelOnScreenTest, thePanelLiesWhollyOnTheScreen)
{
    const QRect area(0, 28, 1024, 740);
    const InsideCase cases[] = {
        {"inside", {600, 400}, {200, 100}, {200, 100}},
        {"offTheLeftEdge", {600, 400}, {-430, 100}, {0, 100}},
        {"offTheRightEdge", {600, 400}, {900, 100}, {424, 100}},
        {"offTheBottom", {600, 400}, {200, 600}, {200, 368}},
        {"aboveTheTop", {600, 400}, {200, 0}, {200, 28}},
        {"largerThanTheArea", {1884, 900}, {-430, -50}, {0, 28}},
    };
    for (const InsideCase &c : cases)
        EXPECT_EQ(FloatingPanel::topLeftInside(area, c.size, c.asked), c.expectedTopLeft) << c.name;
}

class WindowsAndViewsManagerTest : public ShellTest
{
protected:
    WindowsAndViewsManager &windows() { return WindowsAndViewsManager::shared(); }

    void showEditorAndSettings(QWidget &editor, QWidget &settings)
    {
        windows().setEditorWindow(&editor);
        windows().setSettingsWindow(&settings);
        editor.show();
        settings.show();
    }

    // A recording frontmost-window service whose active window is the user's
    // (kUserWindow) or ours (kOwnWindow), the user's the last foreign one.
    static constexpr quint64 kUserWindow = 7;
    static std::shared_ptr<FakeFrontmostApplication> installFrontmost(bool oursActive)
    {
        auto frontmost = std::make_shared<FakeFrontmostApplication>();
        RunningApplication user;
        user.windowId = kUserWindow;
        RunningApplication ours;
        ours.windowId = 9;
        ours.isOwnApplication = true;
        frontmost->active = oursActive ? ours : user;
        frontmost->lastForeign = user;
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        return frontmost;
    }
};

TEST_F(WindowsAndViewsManagerTest, closingTheMainWindowClosesTheOthersAndCountsOnce)
{
    QWidget editor;
    QWidget settings;
    showEditorAndSettings(editor, settings);

    editor.close();

    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(ApplicationActivation::shared().isHidden());
    EXPECT_EQ(SettingsController::shared().numberOfEditorCloses(), 1);
}

// The tray icon lives in a window that the window manager does not manage;
// hiding it with the main window took the icon out of the tray for good.
TEST_F(WindowsAndViewsManagerTest, closingTheMainWindowLeavesUnmanagedWindowsLikeTheTrayIconShown)
{
    QWidget editor;
    QWidget settings;
    QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    trayIcon.show();
    showEditorAndSettings(editor, settings);

    editor.close();
    EXPECT_TRUE(ApplicationActivation::shared().isHidden());
    EXPECT_TRUE(trayIcon.isVisible());

    ApplicationActivation::shared().activateAsRegularApp(true);
    ApplicationActivation::shared().hide();
    EXPECT_TRUE(trayIcon.isVisible());
}

// An abbreviation typed in another application's window leaves our windows
// where they are: hidden and shown again, they came back over the user's
// window and the window manager gave them the keyboard. Typed in one of ours,
// they hide so that the focus goes back to the window it came from.
TEST_F(WindowsAndViewsManagerTest, anInsertionHidesOurWindowsOnlyWhenOneOfThemHasTheKeyboard)
{
    QWidget editor;
    QWidget settings;
    showEditorAndSettings(editor, settings);

    auto frontmost = installFrontmost(false);
    ApplicationActivation::shared().hideForInsertion();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(ApplicationActivation::shared().isHidden());
    EXPECT_TRUE(frontmost->activations.isEmpty());

    frontmost = installFrontmost(true);
    ApplicationActivation::shared().hideForInsertion();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(ApplicationActivation::shared().isHidden());
    EXPECT_EQ(frontmost->activations, QList<quint64>{kUserWindow});
    ApplicationActivation::shared().unhideWithoutActivating();
    EXPECT_TRUE(editor.isVisible());
}

// Shown again after an insertion, our window may be given the keyboard by the
// window manager all the same: it goes back to the window the user typed in.
TEST_F(WindowsAndViewsManagerTest, aWindowShownAgainAfterAnInsertionGivesTheKeyboardBack)
{
    QWidget editor;
    QWidget settings;
    showEditorAndSettings(editor, settings);
    installFrontmost(true);
    ASSERT_TRUE(ApplicationActivation::shared().hideForInsertion());

    // The insertion has gone into the user's window, which has the keyboard.
    auto frontmost = installFrontmost(false);
    ApplicationActivation::shared().unhideWithoutActivating();
    ASSERT_TRUE(editor.isVisible());
    editor.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return frontmost->activations.contains(kUserWindow); }, 2000))
        << "the keyboard stayed with the window shown again";

    // Every window shown again is mapped anew and may take the keyboard in
    // turn, after the event loop has gone round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frontmost->activations.clear();
    settings.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return frontmost->activations.contains(kUserWindow); }, 2000))
        << "the keyboard stayed with the second window shown again";
}

// A window manager may map a window of an application the user has not
// touched for a while behind the active one (the import sheet of a file
// handed over by a second start): the window is then activated as the user's
// own request, which window managers obey.
TEST_F(WindowsAndViewsManagerTest, aShownWindowThatStaysBehindIsActivatedAsTheUsersRequest)
{
    auto frontmost = std::make_shared<FakeFrontmostApplication>();
    ServiceRegistry::install<FrontmostApplication>(frontmost);
    QWidget other;
    QWidget sheet;
    other.show();

    ApplicationActivation::shared().showWindow(&sheet);
    // The window manager keeps the focus where it was.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frontmost->activations.isEmpty(); }));
    EXPECT_EQ(frontmost->activations, QList<quint64>{quint64(sheet.winId())});
}

TEST_F(WindowsAndViewsManagerTest, closingOnlyTheSettingsWindowOrAllWindowsCountsNothing)
{
    QWidget editor;
    QWidget settings;
    showEditorAndSettings(editor, settings);

    settings.close();
    EXPECT_TRUE(editor.isVisible());
    windows().closeAllWindows();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(ApplicationActivation::shared().isHidden());
    EXPECT_EQ(SettingsController::shared().numberOfEditorCloses(), 0);
}

TEST_F(WindowsAndViewsManagerTest, theMainWindowLeavesFullScreen)
{
    QWidget editor;
    windows().setEditorWindow(&editor);
    editor.showFullScreen();
    EXPECT_FALSE(editor.isFullScreen());
}

TEST_F(WindowsAndViewsManagerTest, theFillInPanelShowsFromAnotherThreadWithAnExpandedCopy)
{
    services->onExpandNestedSnippets = [](QTextDocument &text) {
        text.setPlainText(text.toPlainText().replace(QStringLiteral("%snippet:x%"), QStringLiteral("nested")));
    };
    std::optional<QString> seenByView;
    windows().setFillInViewFactory([&seenByView](std::unique_ptr<QTextDocument> text, bool, Snippet *) {
        seenByView = text->toPlainText();
        return new QLabel(text->toPlainText());
    });
    auto original = std::make_shared<QTextDocument>(QStringLiteral("a %snippet:x% b"));

    bool returned = false;
    QThread *caller = QThread::create([&] {
        windows().showTextReplacementWindow(original, false, nullptr);
        returned = true;
    });
    caller->start();
    caller->wait();
    delete caller;
    EXPECT_TRUE(returned);
    EXPECT_FALSE(windows().textReplacementWindow()->isVisible()) << "shown later, on the main thread";

    ASSERT_TRUE(waitUntil([this] { return windows().textReplacementWindow()->isVisible(); }, 2000));
    ASSERT_TRUE(seenByView);
    EXPECT_EQ(*seenByView, QStringLiteral("a nested b"));
    EXPECT_EQ(original->toPlainText(), QStringLiteral("a %snippet:x% b")) << "the caller's text is not expanded";
    EXPECT_EQ(GlobalSubstitutionPreviewModel::shared().snippetMacroReplacementString(), nullptr)
        << "the panel keeps its own text; the editor's preview keeps the shared one";

    // A second call replaces the first view.
    QWidget *first = windows().textReplacementWindow()->contentView();
    windows().showTextReplacementWindow(original, false, nullptr);
    EXPECT_NE(windows().textReplacementWindow()->contentView(), first);
}

// The panel opens because the user asked for it: it asks the window manager
// for the keyboard as a pager does, which no click into another window since
// our windows last had input can refuse.
TEST_F(WindowsAndViewsManagerTest, theFillInPanelAsksForTheKeyboardOnceShown)
{
    auto frontmost = installFrontmost(false);
    windows().setFillInViewFactory(
        [](std::unique_ptr<QTextDocument>, bool, Snippet *) { return new QLabel(QStringLiteral("Name")); });
    windows().showTextReplacementWindow(std::make_shared<QTextDocument>(QStringLiteral("text")), false, nullptr);
    FloatingPanel *panel = windows().textReplacementWindow();
    ASSERT_TRUE(waitUntil([&] { return frontmost->activations.contains(panel->winId()); }, 2000))
        << "the panel never asked for the keyboard";
}

// A form waits for the user: when the main window closes (and the
// application hides) it stays in sight, never open and unseen.
TEST_F(WindowsAndViewsManagerTest, anOpenFillInPanelStaysInSightWhenTheApplicationHides)
{
    QWidget editor;
    QWidget settings;
    showEditorAndSettings(editor, settings);
    windows().setFillInViewFactory(
        [](std::unique_ptr<QTextDocument>, bool, Snippet *) { return new QLabel(QStringLiteral("Name")); });
    windows().showTextReplacementWindow(std::make_shared<QTextDocument>(QStringLiteral("text")), false, nullptr);
    FloatingPanel *panel = windows().textReplacementWindow();
    ASSERT_TRUE(panel->isVisible());

    editor.close();
    EXPECT_TRUE(ApplicationActivation::shared().isHidden());
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(WindowsAndViewsManagerTest, buildsTheOneEditorTextViewAndStatusMenuOnce)
{
    QTextEdit *view = windows().snippetEditorTextView();
    EXPECT_EQ(windows().snippetEditorTextView(), view);
    EXPECT_TRUE(view->isUndoRedoEnabled());
    EXPECT_EQ(windows().trayMenuController(), windows().trayMenuController());
}
