/*
 * Runs the shared PasteController against the real X11 pieces it uses, the Linux clipboard, the
 * XTest-based key synthesizer and the frontmost-application lookup, with a separate PasteTarget
 * process as the receiving window and xdotool typing like the user. Each test inserts a snippet,
 * waits for insertionEnded and then checks the target's fields and caret, and in most cases that
 * the user's clipboard (text, an image and HTML) is back. Notifications and the sound player are
 * fakes, and sound is switched off.
 */
#include "app/LinuxPlatformServices.h"
#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "platform/fake/FakeUserNotifications.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/XRecordEventTap.h"
#include "store/SettingsController.h"
#include "support/PasteTargetProcess.h"
#include "support/TestEnvironment.h"
#include "typing/PasteController.h"
#include "typing/SoundManager.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class InsertionEndToEndTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        ServiceRegistry::install<Clipboard>(makeLinuxClipboard());
        ServiceRegistry::install<KeySynthesizer>(std::make_shared<X11KeySynthesizer>());
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        ServiceRegistry::install<UserNotifications>(std::make_shared<FakeUserNotifications>());
        ServiceRegistry::install<ExpansionSoundPlayer>(std::make_shared<FakeExpansionSoundPlayer>());
        SettingsController::shared().setAutoPasteEnabled(true);
        SettingsController::shared().setPlaySound(false);

        // The target must be the active window within 10 s before anything is typed or pasted, or
        // the keys would go elsewhere.
        ASSERT_TRUE(target.start());
        ASSERT_TRUE(waitUntil(
            [this] {
                const std::optional<RunningApplication> active = frontmost->activeApplication();
                return active && active->processId == target.processId;
            },
            10000))
            << "the target window never became active";
        // The target seeds the clipboard with the user's content, which expectUserClipboardBack
        // compares against after each insertion.
        ASSERT_TRUE(target.copyToClipboard(QStringLiteral("user words")));
    }

    void TearDown() override
    {
        target.stop();
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        IsolatedTest::TearDown();
    }

    bool insert(const QString &text, const std::optional<QString> &abbreviation = std::nullopt)
    {
        // The spy is created before paste is called, so an insertionEnded emitted at once is not
        // missed; wait returns false if none arrives within 10 s.
        QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
        PasteController::shared().paste(text, InsertedSnippet{}, abbreviation);
        return ended.wait(10000);
    }

    // What the target's own clipboard reading shows, compared with the user's content.
    void expectUserClipboardBack()
    {
        // A key event brings the target's X server time past our ownership
        // of the clipboard, as the user's own paste would; Qt refuses
        // requests stamped earlier than the ownership.
        EXPECT_TRUE(waitUntil(
            [this] {
                // Shift is pressed again on every try, and the check passes only once the target
                // reads back the user's text together with a non-empty image.
                return xdotool({QStringLiteral("key"), QStringLiteral("shift")}) && target.reportClipboard()
                    && target.clipboardText == QStringLiteral("user words") && target.clipboardImageBytes > 0;
            },
            10000))
            << "the clipboard holds \"" << target.clipboardText.toStdString() << '"';
        // The HTML format must be offered again as well.
        EXPECT_TRUE(target.clipboardFormats.contains(QStringLiteral("text/html")));
    }

    std::shared_ptr<X11FrontmostApplication> frontmost = std::make_shared<X11FrontmostApplication>();
    PasteTarget target;
};

TEST_F(InsertionEndToEndTest, typedAbbreviationIsReplacedAndTheClipboardComesBack)
{
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("hello thx")}));
    // The wait makes sure "thx" is in the field before the engine deletes the abbreviation.
    ASSERT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("hello thx"); }));

    // Passing the abbreviation makes the engine take back "thx" before pasting text with non-ASCII
    // letters and an emoji with a skin-tone modifier.
    ASSERT_TRUE(insert(QStringLiteral("Thanks, Zoë 👍🏽!"), QStringLiteral("thx")));

    EXPECT_TRUE(waitUntil([this] { return target.fields[0] == QStringLiteral("hello Thanks, Zoë 👍🏽!"); }))
        << qPrintable(target.fields[0]);
    expectUserClipboardBack();
}

TEST_F(InsertionEndToEndTest, keyPressMacroMovesToTheSecondField)
{
    // The Tab key macro moves focus, so "second" lands in the second field and the first keeps
    // only "first".
    ASSERT_TRUE(insert(QStringLiteral("first%specialKey:value=tab:specialKey%second")));
    EXPECT_TRUE(waitUntil([this] { return target.fields[1] == QLatin1String("second"); }))
        << qPrintable(target.fields[1]);
    EXPECT_EQ(target.fields[0], QStringLiteral("first"));
    expectUserClipboardBack();
}

TEST_F(InsertionEndToEndTest, clipboardMacroAndCursorLandWhereTheyStand)
{
    ASSERT_TRUE(insert(QStringLiteral("[%clipboard:pasteText=1:clipboard%|%cursor%]")));
    ASSERT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("[user words|]"); }))
        << qPrintable(target.fields[0]);
    // Position 12 lies after "[user words|", that is 1 + 10 + 1 characters, just before the
    // closing bracket.
    EXPECT_TRUE(waitUntil([this] { return target.cursor[0] == 12; })) << target.cursor[0];
    // Typing "X" shows that the caret really sits where the cursor macro stood.
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("X")}));
    EXPECT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("[user words|X]"); }))
        << qPrintable(target.fields[0]);
    expectUserClipboardBack();
}

// The user's clipboard holds a picture and HTML beside its text: the
// clipboard macro pastes what was read once at the start, and each paste is
// read by the target at once, never after the 1 s the engine gives a target.
TEST_F(InsertionEndToEndTest, clipboardMacroOverAPictureAndHtmlNeverWaitsForTheFetchTimeOut)
{
    const struct {
        const char *snippet;
        const char *shown;
    } cases[] = {
        {"[%clipboard%]", "[user words]"},
        {"[%clipboard:pasteText=1:clipboard%]", "[user words]"},
        {"a%clipboard%b%clipboard%c", "auser wordsbuser wordsc"},
    };
    QString expected;
    ::testing::internal::CaptureStderr();
    // Five rounds of three snippets append to the same field, so expected grows by each case's
    // shown text in turn.
    for (int round = 0; round < 5; ++round) {
        for (const auto &[snippet, shown] : cases) {
            ASSERT_TRUE(insert(QString::fromUtf8(snippet))) << snippet;
            expected += QString::fromUtf8(shown);
            ASSERT_TRUE(waitUntil([&] { return target.fields[0] == expected; }))
                << snippet << ": " << qPrintable(target.fields[0]);
        }
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The message the engine logs when a target is late reading a paste must never appear.
    EXPECT_EQ(log.find("didn't read the pasted text within 1 s"), std::string::npos) << log;
    expectUserClipboardBack();
}

TEST_F(InsertionEndToEndTest, heldModifiersDoNotMixIntoSynthesizedKeys)
{
    // Shift stays held by the user during the whole insertion and is released only after it ends.
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}));
    ASSERT_TRUE(insert(QStringLiteral("a%specialKey:value=return:specialKey%b")));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}));
    // Shift+Ctrl+V would not paste in a line edit; Shift+Return would not be plain Return.
    EXPECT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("ab"); })) << qPrintable(target.fields[0]);
}

TEST_F(InsertionEndToEndTest, keysTypedDuringAnInsertionFollowTheSnippet)
{
    // The keyboard monitor's part: keys of the user seen while an insertion
    // types are held back; the application's own keys are told apart.
    XRecordEventTap tap({},
                        [](quint32 code, bool press) { return SynthesizedKeyLog::shared().takeOwnEvent(code, press); });
    QObject::connect(&tap, &EventTap::keyDown, [](const KeyEvent &event) {
        if (!event.isOwnEvent)
            PasteController::shared().holdBackIfPerformingAPaste(event);
    });
    ASSERT_TRUE(tap.startKeyTap()) << qPrintable(tap.errorString());
    // A 0.3 s pause between snippet parts leaves time for the user's keys to arrive while the
    // insertion runs.
    SettingsController::shared().setPasteBetweenSnippetPartsDelay(0.3);
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("hi thx")}));
    ASSERT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("hi thx"); }));

    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    PasteController::shared().paste(QStringLiteral("Thanks"), InsertedSnippet{}, QStringLiteral("thx"));
    // The insertion is under way: abbreviation deleted, paste pending.
    ASSERT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("hi "); }));
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("zy")}));
    ASSERT_TRUE(ended.wait(10000));

    // The keys typed meanwhile come after the snippet, giving "hi Thankszy".
    EXPECT_TRUE(waitUntil([this] { return target.fields[0] == QLatin1String("hi Thankszy"); }))
        << qPrintable(target.fields[0]);
    tap.stopKeyTap();
}

} // namespace
