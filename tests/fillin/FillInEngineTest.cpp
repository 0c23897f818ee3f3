// The fill-in panel with the real insertion engine (over recording platform
// fakes): what reaches the target window, the clipboard and the use count.

#include "FillInViewSupport.h"
#include "fillin/PasteControllerHandBack.h"
#include "platform/ServiceRegistry.h"
#include "support/InsertionFixture.h"

#include <QPointer>

namespace {

class FillInEngineTest : public FillInTest, protected InsertionFakes
{
protected:
    void SetUp() override
    {
        FillInTest::SetUp();
        installInsertionFakes();
        // The panel hands its result to the engine, as the application wires it.
        ServiceRegistry::install<FillInHandBack>(std::make_shared<PasteControllerHandBack>());
        clipboard->current = {{QStringLiteral("text/plain"), QByteArrayLiteral("user clip")}};

        PasteController::Hooks hooks;
        hooks.showFillInWindow = [this](std::shared_ptr<const QTextDocument> text, const InsertedSnippet &snippet) {
            panel = SnippetMacroReplacementAndPreviewView::makePanelView(
                *text, false, FillInSnippet{snippet.type, snippet.executesAsJavaScript, record});
            panel->setAttribute(Qt::WA_DeleteOnClose);
            panel->show();
            panel->activateWindow();
            ++panelsShown;
        };
        hooks.closeFillInWindow = [this] {
            if (panel)
                panel->close();
        };
        PasteController::shared().setHooks(hooks);
    }
    void TearDown() override
    {
        delete panel;
        removeInsertionFakes();
        FillInTest::TearDown();
    }

    // Types `abbreviation` + a delimiter that the engine holds back, then waits for the panel.
    void expand(const QString &text)
    {
        PasteController &engine = PasteController::shared();
        KeyEvent delimiter;
        delimiter.keyCode = VirtualKey::space;
        delimiter.characters = QStringLiteral(" ");
        engine.appendMissedEvent(delimiter);
        engine.paste(text, InsertedSnippet{}, QStringLiteral("sig"), [this] { ++uses; });
        ASSERT_TRUE(waitUntil([&] { return panelsShown == 1 && QApplication::focusWidget(); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
    }
    bool engineIdle()
    {
        return waitUntil([] { return !PasteController::shared().isPerformingAPaste(); });
    }

    QPointer<SnippetMacroReplacementAndPreviewView> panel;
    Snippet *record = records.insertNewObject<Snippet>();
    int uses = 0;
    int panelsShown = 0;
};

const QString kGreeting = QStringLiteral("Dear %textfield:name=Name:textfield%,");

TEST_F(FillInEngineTest, PasteNowTypesTheFinishedTextAndCountsOneUse)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    expand(kGreeting);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return uses == 1; }));
    EXPECT_EQ(pastedText(), "Dear Ann,");
    EXPECT_TRUE(waitUntil([&] { return replayCount() == 1; })) << "the held-back delimiter follows the snippet";
    // A second count would come unannounced: a short bounded wait gives it the chance.
    QTest::qWait(50);
    EXPECT_EQ(uses, 1);
}

TEST_F(FillInEngineTest, CopyAndCloseLeavesTheTextOnTheClipboardAndReplaysNothing)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    expand(kGreeting);
    if (SnippetMacroReplacementAndPreviewView *shown = panel.data())
        QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("copyAndCloseButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return uses == 1; }));
    EXPECT_EQ(clipboard->plainText(), "Dear Ann,");
    EXPECT_TRUE(clipboard->hasType(ClipboardType::html));
    EXPECT_TRUE(pastedText().isEmpty());
    // A replay or a second count would come unannounced: a short bounded wait gives them the chance.
    QTest::qWait(50);
    EXPECT_EQ(replayCount(), 0);
    EXPECT_EQ(uses, 1);
}

TEST_F(FillInEngineTest, CancelEndsTheInsertionWithoutCountingAUse)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    expand(kGreeting);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A cancelled insertion does nothing more that could be waited for: a
    // short bounded wait gives a wrong count or replay the chance to come.
    QTest::qWait(50);
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(replayCount(), 0);
    EXPECT_EQ(clipboard->plainText(), "user clip");

    // The next insertion is not held up by the cancelled one, and counts only itself.
    PasteController::shared().paste(QStringLiteral("plain"), InsertedSnippet{}, std::nullopt, [this] { ++uses; });
    ASSERT_TRUE(waitUntil([&] { return uses == 1; }));
    EXPECT_EQ(pastedText(), "plain");
    // A second count would come unannounced: a short bounded wait gives it the chance.
    QTest::qWait(50);
    EXPECT_EQ(uses, 1);
}

// The user left the form and typed another abbreviation elsewhere: the form
// closes without typing or counting, and the new snippet opens a fresh one.
TEST_F(FillInEngineTest, AnotherInsertionWhileTheFormWaitsOpensAFreshFormInItsPlace)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    expand(kGreeting);
    const QPointer<SnippetMacroReplacementAndPreviewView> first = panel;
    PasteController::shared().paste(kGreeting, InsertedSnippet{}, QStringLiteral("sig"), [this] { ++uses; });
    ASSERT_TRUE(waitUntil([&] { return panelsShown == 2 && QApplication::focusWidget(); }))
        << "the second snippet waits behind the form left open";
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(panel->substitutionHelper().allReplacementMacros().first()->userText(), QString());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return uses == 1; }));
    EXPECT_EQ(pastedText(), "Dear Bo,");
    // A count for the first form would come unannounced: a short bounded wait gives it the chance.
    QTest::qWait(50);
    EXPECT_EQ(uses, 1);
}

} // namespace
