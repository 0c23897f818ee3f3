/*
 * Tests how AppDescription reads its values from a localized and a plain key map, with a default
 * for each field. Also checks the RTF documents that are compiled in. The remaining tests drive
 * the about window built from an AboutViewModel: reuse of the window, the version line, closing
 * keys, the side flip, title fonts, the document buttons and the rate links.
 */
#include "about/AboutView.h"

#include "about/AboutViewModel.h"
#include "about/AppDescription.h"
#include "about/DocumentWindow.h"
#include "support/ClosingKeyChecks.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Sets only the icon credits and leaves out any store identifier or base URL, so the rate links
// stay off wherever this configuration is used unchanged.
AboutViewModel::Configuration configuration()
{
    AboutViewModel::Configuration configuration;
    configuration.appIconCreator = QStringLiteral("Icon Maker");
    configuration.appIconName = QStringLiteral("AppIcon");
    return configuration;
}

// Collects the button captions in the order the view lists them, for comparing whole link sets.
QStringList texts(const QList<QPushButton *> &buttons)
{
    QStringList result;
    for (const QPushButton *button : buttons)
        result.append(button->text());
    return result;
}

TEST(AppDescriptionTest, localisedTextsWinAndMissingOnesFallBack)
{
    const QVariantMap plain{{QStringLiteral("CFBundleName"), QStringLiteral("Plain")},
                            {QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.plain")},
                            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.5")}};
    const QVariantMap localized{{QStringLiteral("CFBundleName"), QStringLiteral("Lokal")},
                                {QStringLiteral("CFBundleShortVersionString"), 3},
                                {QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.localized")}};
    // The localized map comes first and its text wins for the name. The version falls back to the
    // plain "2.5" because the localized 3 is a number. The identifier is taken from the plain map
    // even though the localized map has its own. With no display name key, the display name equals
    // the app name.
    const AppDescription bundle(localized, plain);
    EXPECT_EQ(bundle.appName(), QStringLiteral("Lokal"));
    EXPECT_EQ(bundle.displayName(), QStringLiteral("Lokal"));
    EXPECT_EQ(bundle.shortVersion(), QStringLiteral("2.5")); // a number is no text
    EXPECT_EQ(bundle.appIdentifier(), QStringLiteral("org.example.plain"));

    // With both maps empty, each field returns its own default text.
    const AppDescription empty({}, {});
    EXPECT_EQ(empty.appName(), QStringLiteral("App Name"));
    EXPECT_EQ(empty.displayName(), QStringLiteral("App Name"));
    EXPECT_EQ(empty.shortVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(empty.buildVersion(), QStringLiteral("0"));
    EXPECT_EQ(empty.copyright(), QStringLiteral("© 20xx Developer Name"));
    EXPECT_EQ(empty.appIdentifier(), QStringLiteral("com.example.app"));
}

TEST(AppDescriptionTest, theVersionLineNamesTheBuildOnlyWhereItDiffers)
{
    struct Case {
        const char *version;
        const char *build;
        const char *line;
    };
    // When version and build are equal, no build is shown, so 0.1.0 and 0.1.0 give "Version
    // 0.1.0". A different build is added in parentheses: 2.5 and 117 give "Version 2.5 (117)". An
    // empty build is left out.
    for (const Case &c : {Case{"0.1.0", "0.1.0", "Version 0.1.0"}, Case{"2.5", "117", "Version 2.5 (117)"},
                          Case{"2.5", "", "Version 2.5"}}) {
        const AppDescription bundle({},
                                {{QStringLiteral("CFBundleShortVersionString"), QString::fromLatin1(c.version)},
                                 {QStringLiteral("CFBundleVersion"), QString::fromLatin1(c.build)}});
        EXPECT_EQ(bundle.versionLine(), QString::fromLatin1(c.line)) << c.version << " " << c.build;
    }
}

TEST(AboutDocumentsTest, bothDocumentsAreCompiledInAndAMissingOneIsEmpty)
{
    for (const char *name : {"License Agreement", "Acknowledgments"}) {
        // Both known names must load a non-empty document, and an unknown name returns null.
        const auto document = DocumentWindow::loadRTFDocument(QString::fromLatin1(name));
        ASSERT_NE(document, nullptr) << name;
        EXPECT_FALSE(document->isEmpty());
    }
    EXPECT_EQ(DocumentWindow::loadRTFDocument(QStringLiteral("Missing")), nullptr);
}

class AboutWindowTest : public IsolatedTest
{};

TEST_F(AboutWindowTest, choosingAboutAgainShowsTheSameWindowInTheStateItWasLeft)
{
    AboutViewModel model(configuration());
    model.showAboutWindow();
    QWidget *window = model.aboutBoxWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *view = window->findChild<AboutView *>();
    ASSERT_NE(view, nullptr);
    // Flips the view and closes the window. Showing the window again must return the same widget,
    // still on the developer side, so the test expects the window and its view to outlive the
    // close.
    view->toggleSide();
    window->close();

    model.showAboutWindow();
    EXPECT_EQ(model.aboutBoxWindowController(), window);
    EXPECT_TRUE(view->showAboutDeveloper());
}

TEST_F(AboutWindowTest, theVersionLineIsTheBuiltVersionAndEscapeCloses)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(ZS_BUILD_VERSION));
    AboutViewModel model(configuration());
    model.showAboutWindow();
    QWidget *window = model.aboutBoxWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The label is found by its object name, so renaming aboutVersionLine breaks this test.
    auto *version = window->findChild<QLabel *>(QStringLiteral("aboutVersionLine"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version " ZS_BUILD_VERSION));

    window->activateWindow();
    QTest::keyClick(window, Qt::Key_Escape);
    // Polls because the window may not be hidden at the moment the key is processed.
    EXPECT_TRUE(waitUntil([window] { return !window->isVisible(); }));
}

// The about window and its documents close from the keyboard as the
// application's other windows do.
TEST_F(AboutWindowTest, theWindowAndItsDocumentsCloseWithEscapeAndCtrlW)
{
    AboutViewModel model(configuration());
    // Calling the lambda shows the window again each time. An empty result from
    // keysThatLeaveItOpen means every closing key closed it.
    const auto about = [&model] {
        model.showAboutWindow();
        return model.aboutBoxWindowController();
    };
    EXPECT_EQ(keysThatLeaveItOpen(about, closingKeys()), QStringList());
    for (const char *name : {"License Agreement", "Acknowledgments"}) {
        // Document windows are created directly and owned here, so each one is deleted at the end
        // of its loop pass.
        std::unique_ptr<QWidget> document(
            DocumentWindow::makeDocumentWindowController(QString::fromLatin1(name), QString::fromLatin1(name)));
        EXPECT_EQ(keysThatLeaveItOpen([&document] { return document.get(); }, closingKeys()), QStringList()) << name;
    }
}

TEST_F(AboutWindowTest, aFlipSwapsTheNamesAndTheLinks)
{
    AboutViewModel model(configuration());
    AboutView view(model);
    // The app name is read from the view rather than fixed. A flip swaps the lines to the
    // developer name and "creator of" followed by the app name, and a second flip restores them.
    const QString appName = view.firstTitleLine()->text();
    EXPECT_EQ(view.secondTitleLine()->text(), QStringLiteral("by ") + model.developerName());
    // On the front side the links come in this order, and the later test relies on index 1 being
    // License Agreement.
    EXPECT_EQ(texts(view.linkButtons()),
              (QStringList{QStringLiteral("Acknowledgments"), QStringLiteral("License Agreement")}));

    view.toggleSide();
    EXPECT_EQ(view.firstTitleLine()->text(), model.developerName());
    EXPECT_EQ(view.secondTitleLine()->text(), QStringLiteral("creator of ") + appName);
    // Without a store identifier there is never a rate link.
    EXPECT_FALSE(texts(view.linkButtons()).contains(QStringLiteral("Rate this app")));
    view.toggleSide();
    EXPECT_EQ(view.firstTitleLine()->text(), appName);
}

// The name is the heading and "by …" its subtitle, on both sides.
TEST_F(AboutWindowTest, theLineUnderTheNameIsASubtitleNotASecondHeading)
{
    AboutViewModel model(configuration());
    AboutView view(model);
    for (int side = 0; side < 2; ++side) {
        const QFont title = view.firstTitleLine()->font();
        const QFont subtitle = view.secondTitleLine()->font();
        EXPECT_TRUE(title.bold());
        EXPECT_FALSE(subtitle.bold());
        // The subtitle must be larger than the application font and smaller than 70% of the title.
        // For example, a 20-point title needs a subtitle under 14 points. Only the title is bold,
        // and this is checked on both sides.
        EXPECT_LT(subtitle.pointSizeF(), title.pointSizeF() * 0.7);
        EXPECT_GT(subtitle.pointSizeF(), QApplication::font().pointSizeF());
        view.toggleSide();
    }
}

TEST_F(AboutWindowTest, aDocumentButtonPressedTwiceShowsOneWindow)
{
    AboutViewModel model(configuration());
    AboutView view(model);
    QPushButton *license = view.linkButtons().at(1);
    // Two clicks must leave one visible window titled License Agreement. After it is closed, a
    // third click must show it again.
    license->click();
    license->click();
    EXPECT_TRUE(view.licenseWindow()->isVisible());
    EXPECT_EQ(view.licenseWindow()->windowTitle(), QStringLiteral("License Agreement"));
    view.licenseWindow()->close();
    license->click();
    EXPECT_TRUE(view.licenseWindow()->isVisible());
}

TEST_F(AboutWindowTest, theRateLinksNeedBothTheFlagAndAStoreIdentifier)
{
    AboutViewModel::Configuration withStore = configuration();
    withStore.appStoreID = QStringLiteral("123");
    withStore.appStoreBaseURL = QUrl(QStringLiteral("https://store.example.org"));
    AboutViewModel model(withStore);
    // A store identifier and a base URL alone are not enough: rate links appear only after
    // setShowAppStoreRateButton(true). The review URL is the base URL, then /app/id, the
    // identifier and ?action=write-review, so identifier 123 gives
    // …/app/id123?action=write-review.
    EXPECT_FALSE(model.showsRateLinks());
    model.setShowAppStoreRateButton(true);
    ASSERT_TRUE(model.showsRateLinks());
    EXPECT_EQ(model.rateURL()->toString(), QStringLiteral("https://store.example.org/app/id123?action=write-review"));
    AboutView view(model);
    // The rate button is on the flipped side.
    view.toggleSide();
    EXPECT_TRUE(texts(view.linkButtons()).contains(QStringLiteral("Rate this app")));
}

} // namespace
