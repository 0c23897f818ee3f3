/*
 * Drives the application object through its windows. Each case builds a fresh app, raises a
 * request flag on the shared navigation model, asks the app for the window, then checks that
 * window's state. The flags act as one-shot requests that read false again once the app has acted
 * on them. The shared window manager hands back the same window pointers the app returns. Scene
 * contents can be swapped for factory functions before a window is first asked for, and the
 * geometry cases reopen the editor window in a second app to see where the first one left it.
 */
#include "shell/ZorvanScrivelApp.h"

#include "ShellTest.h"
#include "shell/NavigationModel.h"
#include "shell/WindowsAndViewsManager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

class ZorvanScrivelAppTest : public ShellTest
{};

TEST_F(ZorvanScrivelAppTest, startsWithoutAnyWindowOnScreen)
{
    ZorvanScrivelApp app;
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    // Posted deferred-delete events are delivered here, so an auxiliary window already scheduled
    // for deletion is gone before the manager is asked for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowsAndViewsManager::shared().fakeWorkaroundWindow(), nullptr)
        << "the auxiliary window is closed at once";
}

TEST_F(ZorvanScrivelAppTest, theEditorFlagOpensOneMainWindowAndFallsBack)
{
    ZorvanScrivelApp app;
    // The factory is set before the flag is raised, so the window built below holds a label
    // instead of the default content.
    app.sceneContents().mainWindow = [] { return new QLabel(QStringLiteral("library")); };
    NavigationModel &navigation = NavigationModel::shared();

    // Raising the flag is what makes mainWindow() build and show the window, and the flag reads
    // false afterwards.
    navigation.setOpenEditorWindow(true);
    QMainWindow *window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("Snippet-Editor"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Snippet Editor"));
    EXPECT_FALSE(navigation.openEditorWindow());
    EXPECT_EQ(WindowsAndViewsManager::shared().editorWindow(), window);

    window->close();
    // After the close, a second request must show the same window object again rather than build a
    // new one.
    navigation.setOpenEditorWindow(true);
    EXPECT_EQ(app.mainWindow(), window) << "the one main window comes back";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ZorvanScrivelAppTest, theMainWindowFitsASmallScreenAndOpensWhereItWasLeft)
{
    // availableGeometry excludes task bars and docks, so every placement below is measured against
    // the usable part of the primary screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // This 700x450 rect sits 30,40 from the area's corner, a place that cannot be mistaken for the
    // centered first placement.
    const QRect left(available.topLeft() + QPoint(30, 40), QSize(700, 450));
    {
        ZorvanScrivelApp app;
        NavigationModel::shared().setOpenEditorWindow(true);
        QMainWindow *window = app.mainWindow();
        ASSERT_NE(window, nullptr);
        // A minimum width of at most 800 lets the window fit a small screen.
        EXPECT_LE(window->minimumWidth(), 800);
        // The first time: in the middle of the screen, not in its corner.
        EXPECT_LE((window->geometry().center() - available.center()).manhattanLength(), 2);
        window->setGeometry(left);
        window->close();
    }
    ZorvanScrivelApp again;
    NavigationModel::shared().setOpenEditorWindow(true);
    QMainWindow *reopened = again.mainWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->geometry(), left);
}

// Left on a larger screen, the window opens on a smaller one wholly on it,
// its frame and title bar included, at most moved and shrunk to fit.
TEST_F(ZorvanScrivelAppTest, theMainWindowLeftOnALargerScreenOpensWhollyOnASmallerOne)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        ZorvanScrivelApp app;
        NavigationModel::shared().setOpenEditorWindow(true);
        QMainWindow *window = app.mainWindow();
        ASSERT_NE(window, nullptr);
        // The window is 126 px wider and 100 px taller than the whole usable area and offset by
        // 60,40, so it overflows both the right and the bottom edge.
        window->setGeometry(QRect(available.topLeft() + QPoint(60, 40), available.size() + QSize(126, 100)));
        window->close();
    }
    ZorvanScrivelApp again;
    NavigationModel::shared().setOpenEditorWindow(true);
    QMainWindow *reopened = again.mainWindow();
    ASSERT_NE(reopened, nullptr);
    // For a top-level widget pos() is the frame's corner, and 8 px of width and 38 px of height
    // are added for the frame and title bar around the client size.
    const QRect framed(reopened->pos(), reopened->size() + QSize(8, 38));
    EXPECT_TRUE(available.contains(framed))
        << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height() << " in "
        << available.width() << "x" << available.height();
}

// The window is never narrower than its columns need: a window smaller than
// its content would cut the controls at its right edge.
TEST_F(ZorvanScrivelAppTest, theMainWindowIsNeverSmallerThanItsContent)
{
    ZorvanScrivelApp app;
    app.sceneContents().mainWindow = [] {
        auto *content = new QWidget;
        // This minimum is larger than the 700x400 resize below in both directions.
        content->setMinimumSize(880, 480);
        return content;
    };
    NavigationModel::shared().setOpenEditorWindow(true);
    QMainWindow *window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(700, 400);
    // One event pass lets the layout push the window back out to the content's minimum size.
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), 880);
    EXPECT_GE(window->height(), 480);
}

TEST_F(ZorvanScrivelAppTest, ctrlCommaOpensTheSettingsFromEveryWindow)
{
    ZorvanScrivelApp app;
    // The welcome window is opened and made active first, so the shortcut reaches a window other
    // than the main one.
    NavigationModel::shared().setOpenWelcomeWindow(true);
    QWidget *welcome = app.welcomeWindow();
    ASSERT_NE(welcome, nullptr);
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    // Ctrl+Comma on that window must reach the app's settings action, which the non-null and
    // visible settings window afterwards shows.
    QTest::keyClick(welcome, Qt::Key_Comma, Qt::ControlModifier);
    QWidget *settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(ZorvanScrivelAppTest, theWelcomeFlagOpensTheFixedWelcomeWindow)
{
    ZorvanScrivelApp app;
    NavigationModel::shared().setOpenWelcomeWindow(true);
    QWidget *welcome = app.welcomeWindow();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->objectName(), QStringLiteral("Welcome7"));
    // The window has a fixed 600x610 size with no minimize or maximize button, and the request
    // flag is consumed once it is shown.
    EXPECT_EQ(welcome->size(), QSize(600, 610));
    EXPECT_FALSE(welcome->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(welcome->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(NavigationModel::shared().openWelcomeWindow());
}

// Its own title, as every other window has, not the application's name alone.
TEST_F(ZorvanScrivelAppTest, theStatisticsSheetIsTitledStatistics)
{
    ZorvanScrivelApp app;
    app.sceneContents().statistics = [] { return new QLabel(QStringLiteral("figures")); };
    // Showing statistics brings the main window into being, and the sheet is then found as a
    // QDialog child of it by its object name.
    app.setShowStatistics(true);
    ASSERT_NE(app.mainWindow(), nullptr);
    auto *sheet = app.mainWindow()->findChild<QDialog *>(QStringLiteral("statisticsSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Statistics"));
}

TEST_F(ZorvanScrivelAppTest, theSettingsWindowIsSixHundredWide)
{
    ZorvanScrivelApp app;
    app.openSettingsWindow();
    QWidget *settings = WindowsAndViewsManager::shared().settingsWindow();
    ASSERT_NE(settings, nullptr);
    // The manager and the app report the same settings window after it is opened.
    EXPECT_EQ(settings, app.settingsWindow());
    EXPECT_EQ(settings->size().width(), 600);
    // The width is fixed at 600, while the height is only capped at 820.
    EXPECT_LE(settings->maximumHeight(), 820);
}

// Settings as tall as its content wants, on a screen hardly taller: the
// window with its title bar stays on the screen.
TEST_F(ZorvanScrivelAppTest, theSettingsWindowLiesWhollyOnTheScreen)
{
    struct TallContent : QWidget {
        // The size hint asks for the full 820-px cap, so the window wants to be as tall as it may.
        QSize sizeHint() const override { return {600, 820}; }
    };
    ZorvanScrivelApp app;
    app.sceneContents().settings = [] { return new TallContent; };
    app.openSettingsWindow();
    QWidget *settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    const QRect available = settings->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(settings->geometry()))
        << settings->geometry().y() << "+" << settings->height() << " in " << available.height();
    // Room for the title bar that a window manager adds above it.
    const int titleBar = 30;
    // With an 820-px hint, this holds on screens with under 850 px of usable height only if the
    // window was shrunk to fit.
    EXPECT_LE(settings->height() + titleBar, available.height());
}

// Escape and Ctrl+W close it, also while a field of a pane has the keyboard.
TEST_F(ZorvanScrivelAppTest, theSettingsWindowClosesWithEscapeAndCtrlW)
{
    ZorvanScrivelApp app;
    // The pane is one line edit, so each key starts from a focused child widget rather than from
    // the window itself.
    app.sceneContents().settings = [] { return new QLineEdit; };
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        // Each key reopens the window, because the previous pass closed it.
        app.openSettingsWindow();
        QWidget *settings = app.settingsWindow();
        ASSERT_NE(settings, nullptr);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        auto *field = settings->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, key.key(), key.keyboardModifiers());
        // The key is printed with the failure to tell which of the two keys did not close the
        // window.
        EXPECT_FALSE(settings->isVisible()) << QKeySequence(key).toString().toStdString();
    }
}

TEST(BetaMarkingTest, marksOnlyBetaVersions)
{
    EXPECT_EQ(ZorvanScrivelApp::betaMarking(QStringLiteral("3.1 Beta 2")), QStringLiteral("Version 3.1 Beta 2"));
    // "Beta" matches in any letter case and gets a "Version " prefix, while a plain number yields
    // an empty string.
    EXPECT_EQ(ZorvanScrivelApp::betaMarking(QStringLiteral("3.1 BETA")), QStringLiteral("Version 3.1 BETA"));
    EXPECT_EQ(ZorvanScrivelApp::betaMarking(QStringLiteral("3.1")), QString());
}

TEST(DeletionAlertTest, namesTheFolderAndTheTrashInQuotationMarks)
{
    // English (US) is forced so the wording and curly quotes match, and the system default is
    // restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ZorvanScrivelApp::deletionAlertTitle(QStringLiteral("Work")),
              QStringLiteral("Do you really want to delete \u201CWork\u201D ?"));
    EXPECT_EQ(ZorvanScrivelApp::deletionAlertMessage(3),
              QStringLiteral("All snippets will be moved to \u201CTrash\u201D."));
    // A count of zero yields no message at all.
    EXPECT_EQ(ZorvanScrivelApp::deletionAlertMessage(0), QString());
    QLocale::setDefault(QLocale::system());
}
