// The fill-in panel with the real insertion engine (over recording platform
// fakes): what reaches the target window, the clipboard and the use count.

#include "FillInViewSupport.h"

#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeUserNotifications.h"
#include "typing/PasteController.h"
#include "typing/SoundManager.h"

#include <QPointer>

namespace {

class FillInEngineTest : public FillInTest
{
protected:
    void SetUp() override
    {
        FillInTest::SetUp();
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        ServiceRegistry::install<Pasteboard>(pasteboard);
        ServiceRegistry::install<KeySynthesizer>(keys);
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        ServiceRegistry::install<UserNotifications>(notifications);
        ServiceRegistry::install<ExpansionSoundPlayer>(sound);
        SettingsController &settings = SettingsController::shared();
        settings.setPlaySound(false);
        settings.setPasteBetweenSnippetPartsDelay(0.005);
        settings.setRestorePasteboardItemsDelay(0.0);
        pasteboard->current = {{QStringLiteral("text/plain"), QByteArrayLiteral("user clip")}};
        frontmost->active = RunningApplication{42, 1234, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"),
                                               QStringLiteral("editor"), false, false};
        keys->onPress = [this](const FakeKeySynthesizer::Press &press) {
            const quint64 modifiers = press.modifierFlags & ModifierFlag::modifierMask;
            if (press.keyCode == VirtualKey::ansiV && (modifiers & ModifierFlag::command)) {
                pasteboard->fetch();
                typed += pasteboard->plainText();
            } else if (press.replayed) {
                ++replayed;
            }
        };

        PasteController::Hooks hooks;
        hooks.showFillInWindow = [this](const QTextDocument &text, const InsertedSnippet &snippet) {
            panel = SnippetMacroReplacementAndPreviewView::makePanelView(
                text, false, FillInSnippet{snippet.type, snippet.executesAsJavaScript, &record});
            panel->setAttribute(Qt::WA_DeleteOnClose);
            panel->show();
            panel->activateWindow();
            ++panelsShown;
        };
        PasteController::shared().setHooks(hooks);
    }
    void TearDown() override
    {
        delete panel;
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        FillInTest::TearDown();
    }

    // Types `abbreviation` + a delimiter that the engine holds back, then waits for the panel.
    void expand(const QString &text)
    {
        PasteController &engine = PasteController::shared();
        engine.paste(text, InsertedSnippet{}, QStringLiteral("sig"), [this] { ++uses; });
        KeyEvent delimiter;
        delimiter.keyCode = VirtualKey::space;
        delimiter.characters = QStringLiteral(" ");
        engine.appendMissedEvent(delimiter);
        ASSERT_TRUE(waitUntil([&] { return panelsShown == 1 && QApplication::focusWidget(); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
    }
    bool engineIdle() { return waitUntil([] { return !PasteController::shared().isPerformingAPaste(); }); }

    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<FakeKeySynthesizer> keys = std::make_shared<FakeKeySynthesizer>();
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    std::shared_ptr<FakeUserNotifications> notifications = std::make_shared<FakeUserNotifications>();
    std::shared_ptr<FakeExpansionSoundPlayer> sound = std::make_shared<FakeExpansionSoundPlayer>();
    QPointer<SnippetMacroReplacementAndPreviewView> panel;
    QObject record;
    QString typed;
    int replayed = 0;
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
    EXPECT_EQ(typed, "Dear Ann,");
    EXPECT_TRUE(waitUntil([&] { return replayed == 1; })) << "the held-back delimiter follows the snippet";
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
    EXPECT_EQ(pasteboard->plainText(), "Dear Ann,");
    EXPECT_TRUE(pasteboard->hasType(PasteboardType::html));
    EXPECT_TRUE(typed.isEmpty());
    QTest::qWait(50);
    EXPECT_EQ(replayed, 0);
    EXPECT_EQ(uses, 1);
}

TEST_F(FillInEngineTest, CancelEndsTheInsertionWithoutCountingAUse)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    expand(kGreeting);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(replayed, 0);
    EXPECT_EQ(pasteboard->plainText(), "user clip");

    // The next insertion is not held up by the cancelled one, and counts only itself.
    PasteController::shared().paste(QStringLiteral("plain"), InsertedSnippet{}, std::nullopt, [this] { ++uses; });
    ASSERT_TRUE(waitUntil([&] { return uses == 1; }));
    EXPECT_EQ(typed, "plain");
    QTest::qWait(50);
    EXPECT_EQ(uses, 1);
}

} // namespace
