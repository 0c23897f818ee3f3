/*
 * Tests the floating progress window shown while a snippet is generated, and the two visual
 * effects it uses. The window tests drive the shared SmartSnippetsAIController, setting its
 * generating flag or an error message, and read back what the shared window's view shows: status
 * line, error text, settings link, background animation and the window's own flags. The effect
 * tests check gradient stop generation, the layer count of stroke views, the desktop motion
 * setting taken from the ServiceRegistry, and the background's opacity ramp and mesh values at
 * time zero.
 */
#include "SmartTestSupport.h"
#include "platform/MotionPreference.h"
#include "platform/ServiceRegistry.h"
#include "smart/AnimatedSmartSnippetBackgroundView.h"
#include "smart/IntelligenceStrokeView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the process-wide progress window, reached through its shared controller.
class ProgressWindowTest : public SmartTest
{
protected:
    // Shows the shared window first, so its view exists and visibility checks mean something.
    SmartProgressView &shownView()
    {
        SmartSnippetProgressWindowController &window = SmartSnippetProgressWindowController::shared();
        window.showWindow();
        return *window.view();
    }
};

// While generating, the status line shows and the background animates; an error then replaces the
// line, stops the animation and offers no settings link.
TEST_F(ProgressWindowTest, ShowsTheGeneratingLineUntilAnErrorComes)
{
    SmartProgressView &view = shownView();
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    controller.setIsGeneratingSnippet(true);
    EXPECT_FALSE(view.statusLine()->isHidden());
    EXPECT_EQ(view.statusLine()->text(), QStringLiteral("Please wait. Generating Snippet text\u2026"));
    EXPECT_TRUE(view.background()->isAnimating());

    controller.setErrorMessage(QStringLiteral("The server is overloaded."));
    EXPECT_TRUE(view.statusLine()->isHidden());
    EXPECT_EQ(view.errorLabel()->text(), QStringLiteral("The server is overloaded."));
    EXPECT_TRUE(view.openSettingsLink()->isHidden());
    EXPECT_FALSE(view.background()->isAnimating());
}

// An invalid-key message from the server is replaced by a fixed sentence that does not repeat the
// key, and the link to the settings is offered.
TEST_F(ProgressWindowTest, AWrongKeyLeadsToTheSmartSnippetsSettings)
{
    SmartProgressView &view = shownView();
    int opened = 0;
    SmartSnippetProgressWindowController::shared().setOpenSettings([&opened] { ++opened; });

    SmartSnippetsAIController::shared().setErrorMessage(
        QStringLiteral("Incorrect API key provided: sk-abc. You can find your API key at your account page."));
    EXPECT_EQ(view.errorLabel()->text(), QStringLiteral("The provided API key is incorrect."));
    EXPECT_FALSE(view.openSettingsLink()->isHidden());
    // Showing this error also stores the settings tab selection checked here, so settings open on
    // the matching tab.
    EXPECT_EQ(standard().integerValue(QStringLiteral("SettingTabSelection")), 5);
    // Emitting the signal directly activates the link without a mouse; it must call the callback
    // once and hide the window.
    Q_EMIT view.openSettingsLink()->linkActivated(QStringLiteral("settings"));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(SmartSnippetProgressWindowController::shared().isWindowVisible());

    // The words in lower case are just a message.
    SmartSnippetsAIController::shared().setErrorMessage(QStringLiteral("incorrect api key"));
    EXPECT_EQ(view.errorLabel()->text(), QStringLiteral("incorrect api key"));
    EXPECT_TRUE(view.openSettingsLink()->isHidden());
}

TEST_F(ProgressWindowTest, ALongErrorIsCutAfter43Lines)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // Sixty lines in, 42 newlines out: the text is cut to 43 lines.
    EXPECT_EQ(SmartProgressView::errorText(lines.join(QLatin1Char('\n'))).count(QLatin1Char('\n')), 42);
}

// Clicking close must emit closedByUser once, cancel the generation and hide the window, all from
// one click.
TEST_F(ProgressWindowTest, ClosingCancelsAndHidesTheWindow)
{
    SmartProgressView &view = shownView();
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    controller.setIsGeneratingSnippet(true);
    QSignalSpy closed(&SmartSnippetProgressWindowController::shared(),
                      &SmartSnippetProgressWindowController::closedByUser);

    // The close button is invisible until hovered, yet clickable.
    EXPECT_FALSE(view.isHovering());
    QTest::mouseClick(view.closeButton(), Qt::LeftButton);

    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(controller.hasBeenCanceled());
    EXPECT_FALSE(controller.isGeneratingSnippet());
    EXPECT_FALSE(SmartSnippetProgressWindowController::shared().isWindowVisible());
}

// Stays on top, has no frame and takes no focus when shown, so typing continues in the application
// below.
TEST_F(ProgressWindowTest, TheWindowFloatsWithoutTakingTheKeyboard)
{
    QWidget *window = SmartSnippetProgressWindowController::shared().window();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
}

// ---- Effects ----

TEST(GenerationEffects, GradientStopsHoldEachColourOnceInOrder)
{
    // Repeated over 20 calls so the rules hold for more than one generated set, not just the
    // first.
    for (int run = 0; run < 20; ++run) {
        const QGradientStops stops = IntelligenceStrokeView::generateGradientStops();
        // Each set has six stops with offsets in [0, 1) in non-decreasing order, and each gradient
        // colour appears exactly once.
        ASSERT_EQ(stops.size(), 6);
        QList<QColor> colors;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            EXPECT_GE(stops[i].first, 0.0);
            EXPECT_LT(stops[i].first, 1.0);
            if (i > 0) {
                EXPECT_LE(stops[i - 1].first, stops[i].first);
            }
            colors.append(stops[i].second);
        }
        for (const QColor &color : IntelligenceStrokeView::gradientColors())
            EXPECT_EQ(colors.count(color), 1);
    }
    EXPECT_EQ(IntelligenceStrokeView::gradientColors().first(), QColor(188, 130, 243));
}

// The layer count is the shortest list passed: lengths 4, 3 and 5 give 3, and an empty first list
// gives 0.
TEST(GenerationEffects, LayersAreTheShortestListAndStopsKeepMoving)
{
    IntelligenceStrokeView three({1, 2, 3, 4}, {0, 1, 2}, 0.05, {0.1, 0.1, 0.1, 0.1, 0.1},
                                 &IntelligenceStrokeView::generateGradientStops);
    EXPECT_EQ(three.layerCount(), 3);
    IntelligenceStrokeView none({}, {1}, 0.02, {0.1}, &IntelligenceStrokeView::generateGradientStops);
    EXPECT_EQ(none.layerCount(), 0);
    // Even with no layers, a shown view keeps regenerating its stops; three regenerations are
    // awaited.
    none.resize(50, 20);
    none.show();
    EXPECT_TRUE(waitUntil([&none] { return none.regenerations() >= 3; }));
    const std::unique_ptr<IntelligenceStrokeView> standard(IntelligenceStrokeView::makeStandard());
    // The standard stroke view has four layers.
    EXPECT_EQ(standard->layerCount(), 4);
}

// The desktop's setting to reduce motion: the colours jump, nothing moves between them.
TEST(GenerationEffects, StrokesFollowTheDesktopsMotionSetting)
{
    // Fake desktop setting whose answer is fixed at construction.
    class Motion final : public MotionPreference
    {
    public:
        explicit Motion(bool reduces)
            : m_reduces(reduces)
        {
        }
        bool reducesMotion() override { return m_reduces; }

    private:
        bool m_reduces;
    };
    for (const bool reduces : {true, false}) {
        // Installing a fresh preference before each makeStandard shows the view reads the setting
        // when it is made.
        ServiceRegistry::install<MotionPreference>(std::make_shared<Motion>(reduces));
        const std::unique_ptr<IntelligenceStrokeView> stroke(IntelligenceStrokeView::makeStandard());
        EXPECT_EQ(stroke->reducesMotion(), reduces);
    }
    // With no preference installed, a new view does not reduce motion.
    ServiceRegistry::uninstall<MotionPreference>();
    const std::unique_ptr<IntelligenceStrokeView> stroke(IntelligenceStrokeView::makeStandard());
    EXPECT_FALSE(stroke->reducesMotion()) << "without a desktop setting, motion stays";
}

TEST(GenerationEffects, BackgroundMovesOnlyWhileAnimating)
{
    AnimatedSmartSnippetBackgroundView background;
    // A new background starts transparent and not ticking.
    EXPECT_EQ(background.currentOpacity(), 0.0);
    EXPECT_FALSE(background.isTicking());
    background.setIsAnimating(true);
    EXPECT_TRUE(background.isTicking());
    // Animating starts ticking at once and opacity rises to 0.8; stopping ends ticking at once
    // while opacity falls back to 0.
    EXPECT_TRUE(waitUntil([&background] { return qFuzzyCompare(background.currentOpacity(), 0.8); }));
    background.setIsAnimating(false);
    EXPECT_FALSE(background.isTicking());
    EXPECT_TRUE(waitUntil([&background] { return background.currentOpacity() == 0.0; }));

    // Pins selected mesh coordinates and the spot opacity at time zero, so a change to the motion
    // formula shows up here.
    const auto points = AnimatedSmartSnippetBackgroundView::meshPoints(0);
    EXPECT_DOUBLE_EQ(points[11].y(), 0.5); // a
    EXPECT_DOUBLE_EQ(points[10].y(), 0.55); // b
    EXPECT_NEAR(points[24].x(), 0.999, 0.001); // c
    EXPECT_DOUBLE_EQ(points[16].x(), 0.508); // d
    EXPECT_DOUBLE_EQ(AnimatedSmartSnippetBackgroundView::spotOpacity(0), 0.34);
}

} // namespace
