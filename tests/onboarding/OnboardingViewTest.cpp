/*
 * Tests the onboarding window's pages, its quick-setup form and the links from both into the help
 * window. OnboardingTest puts an OnboardingView, starting at the welcome page, into a 600 by 610
 * window and drives it with key presses sent to the view. QuickSetupTest builds an
 * OnboardingSetupView on the shared settings, after installing an accessibility check whose answer
 * each test sets through `trusted`. Both fixtures run IsolatedTest's setup first and destroy their
 * own widgets before IsolatedTest's teardown. Layout, animation and window changes happen
 * asynchronously, so results are polled with waitUntil or qWaitForWindowExposed rather than read
 * at once.
 */
#include "onboarding/OnboardingView.h"

#include "onboarding/AppIconView.h"
#include "onboarding/OnboardingScreen.h"
#include "onboarding/OnboardingSetupView.h"
#include "onboarding/WhatsNewView.h"
#include "shell/HelpBook.h"
#include "shell/LoginItem.h"
#include "store/SettingsController.h"
#include "HelpWindowText.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

class OnboardingTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The timing and the delay scale are set before the view is built, so the view starts with
        // them.
        OnboardingView::setEntranceTimingForTesting(0, 10);
        WhatsNewView::setEffectDelayScaleForTesting(0.01);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // The view is a child of the window, so resetting `window` deletes it too.
        view = new OnboardingView(OnboardingScreen::welcome, true, window.get());
        layout->addWidget(view);
        window->resize(600, 610);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // This deletes the view along with the window; `view` is not cleared and must not be used
        // afterwards.
        window.reset();
        IsolatedTest::TearDown();
    }

    // Keys go to the view itself, not to the window around it.
    void press(Qt::Key key) { QTest::keyClick(view, key); }

    std::unique_ptr<QWidget> window;
    OnboardingView *view = nullptr;
};

// Paging clamps at the start: previous of welcome is welcome. Raw values are matched exactly, so
// "whatsNew" parses but "Setup" does not.
TEST(OnboardingScreenTest, pagesFollowEachOtherAndStopAtBothEnds)
{
    EXPECT_EQ(Onboarding::next(OnboardingScreen::welcome), OnboardingScreen::whatsNew);
    EXPECT_EQ(Onboarding::next(OnboardingScreen::whatsNew), OnboardingScreen::setup);
    EXPECT_EQ(Onboarding::previous(OnboardingScreen::setup), OnboardingScreen::whatsNew);
    EXPECT_EQ(Onboarding::previous(OnboardingScreen::welcome), OnboardingScreen::welcome);
    EXPECT_EQ(Onboarding::screenFromRawValue(QStringLiteral("whatsNew")), OnboardingScreen::whatsNew);
    EXPECT_FALSE(Onboarding::screenFromRawValue(QStringLiteral("Setup")).has_value());
    EXPECT_EQ(Onboarding::title(OnboardingScreen::setup), QStringLiteral("Quick Setup"));
}

// Escape on the first page stays there, and Return moves forward. Only Return on the last page
// finishes: it stores that onboarding was seen and hides the window. Until then the flag stays
// false.
TEST_F(OnboardingTest, returnAndEscapeWalkThePagesAndFinishStoresThatTheyWereSeen)
{
    press(Qt::Key_Escape);
    EXPECT_EQ(view->onboardingSelection(), OnboardingScreen::welcome);
    press(Qt::Key_Return);
    EXPECT_EQ(view->onboardingSelection(), OnboardingScreen::whatsNew);
    press(Qt::Key_Escape);
    EXPECT_EQ(view->onboardingSelection(), OnboardingScreen::welcome);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(view->onboardingSelection(), OnboardingScreen::setup);
    EXPECT_FALSE(SettingsController::shared().welcomeViewHasBeenShown());

    press(Qt::Key_Return);
    EXPECT_TRUE(SettingsController::shared().welcomeViewHasBeenShown());
    EXPECT_FALSE(window->isVisible());
}

// Reaching the last page and closing the window is not finishing, so nothing is stored.
TEST_F(OnboardingTest, closingTheWindowStoresNothing)
{
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    window->close();
    EXPECT_FALSE(SettingsController::shared().welcomeViewHasBeenShown());
}

// At 1200 wide the greeting fits on one line. The minimum width is cleared so the window can
// shrink to 300, where the title gets a line break.
TEST_F(OnboardingTest, theGreetingTakesTwoLinesWhenOneDoesNotFit)
{
    window->resize(1200, 610);
    EXPECT_TRUE(waitUntil([this] { return view->width() >= 1100; }));
    EXPECT_EQ(view->greetingTitle()->text(), QStringLiteral("Welcome to Zorvan Scrivel"));
    window->setMinimumWidth(0);
    window->resize(300, 610);
    EXPECT_TRUE(waitUntil([this] { return view->width() <= 300; }));
    EXPECT_EQ(view->greetingTitle()->text(), QStringLiteral("Welcome to\nZorvan Scrivel"));
}

// The welcome page is left at once, before its entrance has run. The icon must still end at full
// opacity and scale 1, and the view must record that the icon was animated.
TEST_F(OnboardingTest, theIconEndsFullyVisibleAtItsSizeEvenWhenThePageIsLeftEarly)
{
    press(Qt::Key_Return);
    EXPECT_TRUE(
        waitUntil([this] { return view->iconView()->iconOpacity() == 1.0 && view->iconView()->scale() == 1.0; }));
    EXPECT_TRUE(waitUntil([] { return OnboardingView::hasAnimatedIcon(); }));
}

// Row delays step by exactly 250 ms in row order. Waiting for the last row's first bounce and then
// checking that every count is 1 shows that no row bounced twice. Leaving and re-entering the page
// must start the bounce again, counted afresh from the first row.
TEST_F(OnboardingTest, featureRowsBounceOnceInTheirOrderAndAgainWhenThePageIsEnteredAgain)
{
    press(Qt::Key_Return);
    auto *features = window->findChild<WhatsNewView *>();
    ASSERT_NE(features, nullptr);
    const QList<FeatureView *> rows = features->rows();
    ASSERT_EQ(rows.size(), 4);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->effectDelayMs() - rows[i - 1]->effectDelayMs(), 250);
    EXPECT_TRUE(waitUntil([&rows] { return rows.last()->bounces() == 1; }));
    for (FeatureView *row : rows)
        EXPECT_EQ(row->bounces(), 1);

    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    const QList<FeatureView *> again = features->rows();
    ASSERT_EQ(again.size(), 4);
    EXPECT_TRUE(waitUntil([&again] { return again.first()->bounces() == 1; }));
}

// As the welcome window shows it: every feature and the link to the complete
// list in view when the page opens, none cut by the bands around the rows.
TEST_F(OnboardingTest, theFeaturesPageShowsEveryRowAndItsLinkWhole)
{
    // The fixture's window is dropped and the welcome window rebuilt as the application shows it:
    // no margins and a fixed 600 by 610. The view is reparented into `welcome` by the layout, and
    // both are destroyed when `welcome` leaves scope.
    window.reset();
    QWidget welcome;
    auto *layout = new QVBoxLayout(&welcome);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new OnboardingView(OnboardingScreen::welcome, true);
    layout->addWidget(view);
    welcome.setFixedSize(600, 610);
    welcome.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcome));
    press(Qt::Key_Return);
    auto *features = view->findChild<WhatsNewView *>();
    ASSERT_NE(features, nullptr);
    const QWidget *viewport = features->viewport();
    // A row counts as shown only if its whole rectangle, mapped into viewport coordinates, lies
    // inside the viewport. A partly clipped row fails.
    const auto rowShown = [viewport](const FeatureView *row) {
        return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
    };
    // Once the page's icon has shrunk to its place.
    EXPECT_TRUE(waitUntil([&] { return std::ranges::all_of(features->rows(), rowShown); }))
        << "viewport " << viewport->height() << " high";
    // The rows are in view without scrolling.
    EXPECT_EQ(features->verticalScrollBar()->value(), 0);
    // Nothing to scroll: no empty scroll bar beside the rows.
    EXPECT_FALSE(features->verticalScrollBar()->isVisible());

    QLabel *link = nullptr;
    // If several labels contain the text, the last one found is kept.
    for (QLabel *label : features->findChildren<QLabel *>()) {
        if (label->text().contains(QStringLiteral("Complete feature list")))
            link = label;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    // A visible region equal to the full rectangle means nothing covers or clips the label. The
    // height check means its wrapped text is not cut off at the bottom.
    EXPECT_EQ(link->visibleRegion(), QRegion(link->rect()));
    EXPECT_GE(link->height(), link->heightForWidth(link->width()));
}

class QuickSetupTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // As the accessibility manager does: without trust the typing features go off.
        SettingsController::shared().setAccessibilityCheck([this] {
            if (!trusted)
                SettingsController::shared().setAbbreviationsEnabled(false);
            return trusted;
        });
        // The page is built after the check is installed, so its toggles go through the check.
        page = std::make_unique<OnboardingSetupView>(SettingsController::shared());
    }
    void TearDown() override
    {
        page.reset();
        IsolatedTest::TearDown();
    }

    bool trusted = true;
    std::unique_ptr<OnboardingSetupView> page;
};

// Ticking Abbreviations also shows Auto-Paste as ticked, because the page shows what the model
// kept. Unticking Auto-Paste leaves Abbreviations ticked but clears uppercase sentence starts,
// which is set first so the change can be seen.
TEST_F(QuickSetupTest, togglesWriteThroughTheSettingsModelAndShowWhatItKept)
{
    SettingsController &settings = SettingsController::shared();
    page->abbreviationsToggle()->click();
    EXPECT_TRUE(settings.abbreviationsEnabled());
    EXPECT_TRUE(page->autoPasteToggle()->isChecked());

    settings.setBeginNewSentencesWithUppercase(true);
    page->autoPasteToggle()->click();
    EXPECT_FALSE(settings.autoPasteEnabled());
    EXPECT_TRUE(page->abbreviationsToggle()->isChecked());
    EXPECT_FALSE(settings.beginNewSentencesWithUppercase());
}

// Without trust each click is undone, and the setting stays off in the model too.
TEST_F(QuickSetupTest, withoutAccessibilityBothTogglesSpringBackOff)
{
    trusted = false;
    page->abbreviationsToggle()->click();
    EXPECT_FALSE(page->abbreviationsToggle()->isChecked());
    EXPECT_FALSE(page->autoPasteToggle()->isChecked());
    page->autoPasteToggle()->click();
    EXPECT_FALSE(page->autoPasteToggle()->isChecked());
    EXPECT_FALSE(SettingsController::shared().autoPasteEnabled());
}

// The guide is the program's own help window, wherever the program was built
// or installed; each link opens it at its own part, and it is written for
// users, not for the program's developers.
TEST_F(QuickSetupTest, eachGuideLinkOpensTheUsersGuideAtItsOwnPart)
{
    WhatsNewView features;
    const QList<std::pair<QString, QString>> linksAndHeadings{{"Open Quick Start Guide", "First steps"},
                                                              {"Complete feature list", "Features"}};
    QSet<QWidget *> windows;
    for (const auto &[linkText, heading] : linksAndHeadings) {
        QLabel *link = nullptr;
        // A link may live on the setup page or on the features page, so both are searched.
        for (QWidget *owner : {static_cast<QWidget *>(page.get()), static_cast<QWidget *>(&features)}) {
            for (QLabel *label : owner->findChildren<QLabel *>()) {
                if (label->text().contains(linkText))
                    link = label;
            }
        }
        ASSERT_NE(link, nullptr) << linkText.toStdString();
        EXPECT_FALSE(link->isHidden());
        // Both links emit the same "#guide" target, yet each must open at its own heading. So the
        // part shown depends on the label, not on the target string.
        Q_EMIT link->linkActivated(QStringLiteral("#guide"));
        auto *guide = qobject_cast<QTextBrowser *>(HelpBook::window());
        ASSERT_NE(guide, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(guide));
        windows << guide;
        EXPECT_TRUE(showsHeadingAtTop(guide, heading)) << heading.toStdString();
        const QString shown = guide->toPlainText();
        for (const char *userText : {"First steps", "Features", "Where your data lives"})
            EXPECT_TRUE(shown.contains(QLatin1String(userText))) << userText;
        for (const char *developerText : {"scripts/test", "Xvfb", "Sanitizer", "cmake"})
            EXPECT_FALSE(shown.contains(QLatin1String(developerText), Qt::CaseInsensitive)) << developerText;
    }
    // Both links reuse a single help window. This fixture does not delete it, so the test deletes
    // it itself.
    EXPECT_EQ(windows.size(), 1);
    delete *windows.begin();
}

// Every row of the form has its title on the left and its toggle on the
// right, launching at login too.
TEST_F(QuickSetupTest, everyToggleStandsAtTheRightEdgeOfItsRow)
{
    page->resize(600, 520);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // This is the x of the toggle's right edge in page coordinates.
    const auto rightEdge = [this](const QWidget *toggle) {
        return toggle->mapTo(page.get(), QPoint(toggle->width(), 0)).x();
    };
    const int abbreviations = rightEdge(page->abbreviationsToggle());
    // The toggles lie in the right half of the page and line up within 2 pixels.
    EXPECT_GT(abbreviations, page->width() / 2);
    EXPECT_NEAR(rightEdge(page->autoPasteToggle()), abbreviations, 2);
    EXPECT_NEAR(rightEdge(page->launchAtLoginToggle()), abbreviations, 2);
    EXPECT_EQ(page->launchAtLoginToggle()->accessibleName(), QStringLiteral("Launch at login"));
}

// The first click creates the autostart entry and the second removes it again.
TEST_F(QuickSetupTest, launchAtLoginWritesTheAutostartEntry)
{
    page->launchAtLoginToggle()->click();
    EXPECT_TRUE(QFileInfo::exists(LoginItem::autostartEntryPath()));
    page->launchAtLoginToggle()->click();
    EXPECT_FALSE(QFileInfo::exists(LoginItem::autostartEntryPath()));
}

} // namespace
