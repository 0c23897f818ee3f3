/*
 * Tests small shell pieces each on their own: hex colour parsing, the debouncer, the labelled text
 * field, the copied-snippet notice, the named images and colours, and moving a window by dragging
 * its background. Each test builds its own objects. Tests wait on the event loop where timers,
 * deferred deletion or a shown window are involved.
 */
#include "shell/BackgroundWindowDrag.h"
#include "shell/ColorFromHex.h"
#include "shell/Debouncer.h"
#include "shell/LabeledTextField.h"
#include "shell/NamedAssets.h"
#include "shell/SnippetCopiedView.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gmock/gmock.h>

// One input text and the colour it must give. Only RGB is compared; the test checks separately
// that alpha is opaque.
struct HexCase {
    const char *text;
    QRgb expected;
};

class ColorFromHexTest : public ::testing::TestWithParam<HexCase>
{};

TEST_P(ColorFromHexTest, readsSixDigitsOfRedGreenAndBlue)
{
    const QColor color = colorFromHex(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(color.rgb(), GetParam().expected);
    EXPECT_EQ(color.alpha(), 255);
}

// The digits are read as one number, and its low 24 bits give red, green and blue. So "#FFF" is
// 0x000FFF, giving (0, 15, 255), and "#AABBCCDD" loses its leading AA. Surrounding spaces, a
// newline, lower case and a 0x prefix are accepted. Text that is not a hex number, and the empty
// text, give black.
INSTANTIATE_TEST_SUITE_P(Cases, ColorFromHexTest,
                         ::testing::Values(HexCase{"#0894FF", qRgb(8, 148, 255)},
                                           HexCase{"  0894FF \n", qRgb(8, 148, 255)},
                                           HexCase{"0894ff", qRgb(8, 148, 255)}, HexCase{"#FFF", qRgb(0, 15, 255)},
                                           HexCase{"#AABBCCDD", qRgb(0xbb, 0xcc, 0xdd)},
                                           HexCase{"no digits", qRgb(0, 0, 0)}, HexCase{"", qRgb(0, 0, 0)},
                                           HexCase{"0x0894FF", qRgb(8, 148, 255)}));

TEST(DebouncerTest, waitsItsDelayAndRunsOnlyTheLastRequestOnce)
{
    QObject context;
    // A delay no test run reaches: nothing runs while it lasts.
    Debouncer waiting(&context, 3600 * 1000);
    bool ranEarly = false;
    waiting.debounce([&ranEarly] { ranEarly = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranEarly);
    // The action is still waiting, and isPending reports so.
    EXPECT_TRUE(waiting.isPending());

    // Even with a zero delay, the run waits for the event loop. All three requests arrive before
    // it turns, and each one replaces the last.
    Debouncer debouncer(&context, 0);
    QList<int> runs;
    for (int request = 0; request < 3; ++request)
        debouncer.debounce([&runs, request] { runs.append(request); });
    // waitUntil drives the event loop until the first run has happened.
    ASSERT_TRUE(waitUntil([&runs] { return !runs.isEmpty(); }, 2000));
    EXPECT_FALSE(debouncer.isPending()) << "nothing left to run";
    EXPECT_EQ(runs, QList<int>{2});
}

TEST(DebouncerTest, cancelDropsTheWaitingAction)
{
    QObject context;
    Debouncer debouncer(&context, 0);
    bool ran = false;
    debouncer.debounce([&ran] { ran = true; });
    // The cancel comes before any event loop has turned, so the action cannot have run yet.
    debouncer.cancel();
    // A second one started after it: once it has run, the first would have too.
    Debouncer later(&context, 0);
    bool laterRan = false;
    later.debounce([&laterRan] { laterRan = true; });
    ASSERT_TRUE(waitUntil([&laterRan] { return laterRan; }, 2000));
    EXPECT_FALSE(ran);
}

TEST(LabeledTextFieldTest, showsItsBorderOnlyWhileThePointerIsOver)
{
    // With the last argument true, the field starts without a border. The plain field below, built
    // without it, shows its border at once.
    LabeledTextField field(QStringLiteral("Title"), QString(), QStringLiteral("Enter a title"), std::nullopt, true);
    field.show();
    EXPECT_FALSE(field.showsBorder());
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the border state can be checked right after each event.
    QApplication::sendEvent(&field, &enter);
    EXPECT_TRUE(field.showsBorder());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&field, &leave);
    EXPECT_FALSE(field.showsBorder());
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Enter a title"));

    // This field edits through a single-line QLineEdit, unlike the vertical one below. keyClicks
    // types into it, and text() reads the result back.
    auto *line = qobject_cast<QLineEdit *>(field.editor());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("abc"));
    EXPECT_EQ(field.text(), QStringLiteral("abc"));

    LabeledTextField plain(QStringLiteral("Title"), QStringLiteral("x"));
    EXPECT_TRUE(plain.showsBorder());
}

TEST(LabeledTextFieldTest, aVerticalFieldGrowsWithItsLines)
{
    LabeledTextField field(QStringLiteral("Prompt"), QStringLiteral("one"), std::nullopt, Qt::Vertical);
    field.show();
    auto *editor = qobject_cast<QPlainTextEdit *>(field.editor());
    ASSERT_NE(editor, nullptr);
    // The height is taken after show(), so it is the laid-out height for one line.
    const int oneLine = editor->height();
    field.setText(QStringLiteral("one\ntwo\nthree"));
    EXPECT_GT(editor->height(), oneLine);
    EXPECT_EQ(field.text(), QStringLiteral("one\ntwo\nthree"));
}

TEST(SnippetCopiedViewTest, disappearsAfterItsTime)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    // The notice removes itself after its time. The QPointer becomes null once the notice is
    // deleted.
    SnippetCopiedView *shown = SnippetCopiedView::showOver(&host);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    QPointer<SnippetCopiedView> view(shown);
    EXPECT_EQ(SnippetCopiedView::kDisplayMilliseconds, 3100);
    // 5000 gives room beyond the 3100 ms display time checked above.
    EXPECT_TRUE(waitUntil([&view] { return view.isNull(); }, 5000));
}

TEST(NamedAssetsTest, everyOwnImageLoads)
{
    for (const QIcon &icon :
         {NamedImages::appIcon(), NamedImages::documentOnDocumentBadgeMinus(), NamedImages::openai(),
          NamedImages::statusbarZorvan(), NamedImages::statusbarZorvanHollowed(), NamedImages::snippetCopied()}) {
        // An image that failed to load gives a null pixmap.
        EXPECT_FALSE(icon.pixmap(32, 32).isNull());
    }
    EXPECT_TRUE(NamedColors::accentColor().isValid());
}

// A click on a window's background leaves the window where it is; only a
// drag with the button held moves it.
TEST(BackgroundWindowDragTest, aClickLeavesTheWindowAndADragMovesIt)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *label = new QLabel(QStringLiteral("background"), &window);
    label->setGeometry(10, 10, 200, 40);
    new BackgroundWindowDrag(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    // Points on the screen, as the pointer is; given relative to where the label started.
    const QPoint origin = label->mapToGlobal(QPoint(0, 0));
    // Each point is given relative to the label's starting screen position. The local position is
    // recomputed from the global one, so it stays correct after the window moves.
    const auto send = [label, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPoint global = origin + at;
        QMouseEvent event(type, label->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    // Release comes before the move, so the pointer moves with no button held and the window must
    // stay put.
    send(QEvent::MouseButtonRelease, QPoint(20, 20), Qt::NoButton);
    send(QEvent::MouseMove, QPoint(120, 80), Qt::NoButton);
    EXPECT_EQ(window.pos(), start) << "the window followed the mouse after a click";

    send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    // The drag goes from (20, 20) to (70, 60), a shift of (50, 40) on the screen, and the window
    // must follow it exactly.
    send(QEvent::MouseMove, QPoint(60, 50), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(70, 60), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(70, 60), Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(50, 40));
}
