// The running application under a real X display: it is started as a user
// starts it, over a store and settings written beforehand, typed at with
// xdotool in a separate target window, and stopped with SIGTERM.
#include "ApplicationTest.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "shell/tray/KeyCombinationForms.h"
#include "shell/tray/MenuShortcutBinding.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <signal.h>

#include <optional>

namespace {

class ApplicationEndToEndTest : public ApplicationTest
{};

TEST_F(ApplicationEndToEndTest, typedAbbreviationBecomesItsSnippetAndTheUseIsSaved)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
    EXPECT_EQ(storedUseCount(QStringLiteral("zsig")), 1);
}

// The welcome window took the focus from one window; the user closed it and
// clicked into another: the abbreviation typed there is replaced there, and
// the first window gets neither the focus nor a key.
TEST_F(ApplicationEndToEndTest, expansionActsOnlyInTheWindowThatReceivedTheAbbreviation)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    SettingsController::shared().setWelcomeViewHasBeenShown(false);
    PasteTarget editor;
    ASSERT_TRUE(editor.start());
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.copyToClipboard(kUserClipboard));
    ASSERT_TRUE(activate(editor));
    launch();
    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == application.processId(); }, 10000))
        << "the welcome window never took the focus\n"
        << application.log().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("alt+F4")));
    ASSERT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Welcome$")).isEmpty(); }, 10000));
    ASSERT_TRUE(clickInto(target));

    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();
    EXPECT_EQ(activeWindowProcessId(), target.processId) << "the focus left the window the user typed in";
    EXPECT_EQ(editor.fields[0], QString()) << "the other window was typed at";
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

TEST_F(ApplicationEndToEndTest, withAutoPasteOffTheTextStaysAsTypedAndTheSnippetIsOnTheClipboard)
{
    SettingsController::shared().setAutoPasteEnabled(false);
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    EXPECT_TRUE(waitUntil(
        [this] {
            return pressKeys(QStringLiteral("shift")) && target.reportClipboard()
                && target.clipboardText == QStringLiteral("Kind regards, Ola");
        },
        10000))
        << "the clipboard holds \"" << target.clipboardText.toStdString() << "\"";
    // The delimiter reached the window once, and isn't typed again.
    EXPECT_FALSE(waitUntil([this] { return target.fields[0] != QStringLiteral("zsig "); }, 1000))
        << "target holds: \"" << target.fields[0].toStdString() << "\"";
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

TEST_F(ApplicationEndToEndTest, killedDuringAnInsertionTheUserClipboardComesBackAtTheNextStart)
{
    // Two parts a second apart: the application is killed between them.
    SettingsController::shared().setPasteBetweenSnippetPartsDelay(1.0);
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind%specialKey:value=space:specialKey%regards")}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    ASSERT_TRUE(waitForFirstField(target, QStringLiteral("Kind")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(application.processId()), SIGKILL), 0);
    ASSERT_TRUE(application.waitForFinished());

    RunningApplication again;
    again.start();
    ASSERT_TRUE(again.waitForLine(kMonitorRuns)) << again.log().toStdString();
    expectUserClipboardBack();
    EXPECT_TRUE(again.terminate()) << again.log().toStdString();
}

// Stock xterm binds no Ctrl+Shift+V: it pastes the primary selection with Shift+Insert.
TEST_F(ApplicationEndToEndTest, xtermGetsTheSnippetThroughThePrimarySelection)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    launch();
    const QString typed = rootPath() + QStringLiteral("/typed-in-xterm");
    QProcess xterm;
    xterm.start(QStringLiteral("xterm"),
                {QStringLiteral("-title"), QStringLiteral("zs-xterm-target"), QStringLiteral("-e"),
                 QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("cat > '%1'").arg(typed)});
    ASSERT_TRUE(xterm.waitForStarted());
    QString window;
    ASSERT_TRUE(waitUntil(
        [&window] {
            window = visibleWindowsNamed(QStringLiteral("^zs-xterm-target$")).value(0);
            return !window.isEmpty();
        },
        10000));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}));

    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    // The user's keys are never held: a Return typed before the snippet
    // arrived would hand the terminal's line to the program first, and the
    // engine can't take a Return back. Nothing outside the terminal tells
    // when the snippet is in its line, so the test gives it time.
    QTest::qWait(1500);
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    QString line;
    EXPECT_TRUE(waitUntil(
        [&] {
            QFile file(typed);
            line = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            return line.endsWith(QLatin1Char('\n'));
        },
        10000))
        << application.log().toStdString();
    EXPECT_EQ(line, QStringLiteral("Kind regards, Ola \n")) << application.log().toStdString();
    xterm.kill();
    xterm.waitForFinished();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

// A snippet with a text field: the fill-in panel takes the typing, and what
// the user does there decides what reaches the target.
struct FillInCase {
    const char *name;
    const char *keyAfterValue;
    const char *expectedText;
    int expectedUseCount;
};

void PrintTo(const FillInCase &fillIn, std::ostream *out)
{
    *out << fillIn.name;
}

class FillInPanelEndToEndTest : public ApplicationEndToEndTest, public ::testing::WithParamInterface<FillInCase>
{};

TEST_P(FillInPanelEndToEndTest, panelValueReachesTheTargetOnlyWhenPasted)
{
    const FillInCase &fillIn = GetParam();
    storeSnippets({{QStringLiteral("zhi"), QStringLiteral("Hello %textfield:name=Name:textfield%, welcome!")}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zhi ")));
    ASSERT_TRUE(waitUntil([this] { return lettersReachTheActiveWindowOf(application.processId()); }, 10000))
        << "the fill-in panel never took the keyboard\n"
        << application.log().toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral("Ada")));
    ASSERT_TRUE(pressKeys(QString::fromLatin1(fillIn.keyAfterValue)));

    const QString expected = QString::fromUtf8(fillIn.expectedText);
    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == target.processId; }, 10000))
        << "the focus did not go back to the target";
    EXPECT_TRUE(waitForFirstField(target, expected)) << "target holds: " << target.fields[0].toStdString() << "\n"
                                                     << application.log().toStdString();
    expectUserClipboardBack();
    // Nothing arrives late: the target keeps what it holds.
    EXPECT_FALSE(waitUntil([this, &expected] { return target.fields[0] != expected; }, 1000))
        << "target holds: " << target.fields[0].toStdString();

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
    EXPECT_EQ(storedUseCount(QStringLiteral("zhi")), fillIn.expectedUseCount);
}

INSTANTIATE_TEST_SUITE_P(Actions, FillInPanelEndToEndTest,
                         ::testing::Values(FillInCase{"pasteNow", "Return", "Hello Ada, welcome! ", 1},
                                           FillInCase{"cancel", "Escape", "zhi ", 0}),
                         [](const ::testing::TestParamInfo<FillInCase> &actionCase) {
                             return std::string(actionCase.param.name);
                         });

// The form takes Return as its own shortcut wherever the focus is: pressed
// on a choice, it confirms the form and is not taken for a key that reached
// the target, which would stop the insertion.
TEST_F(ApplicationEndToEndTest, returnOnAChoiceConfirmsTheFormAndTheSnippetGoesIn)
{
    storeSnippets({{QStringLiteral("zop"),
                    QStringLiteral("Pick %options:name=:default=0:name0=one:name1=two:options% done")}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zop ")));
    ASSERT_TRUE(waitUntil([this] { return lettersReachTheActiveWindowOf(application.processId()); }, 10000))
        << "the fill-in panel never took the keyboard\n"
        << application.log().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Pick one done ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

TEST_F(ApplicationEndToEndTest, secondStartEndsAtOnceAndHandsItsFilesToTheFirst)
{
    launch();
    const QString unsupported = rootPath() + QStringLiteral("/notes.txt");
    QFile file(unsupported);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a note");
    file.close();

    RunningApplication second;
    second.start();
    ASSERT_TRUE(second.waitForFinished()) << "a second instance kept running";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.hasLine(kMonitorRuns)) << "the second instance started its own monitor";

    RunningApplication withFile;
    withFile.start({unsupported});
    ASSERT_TRUE(withFile.waitForFinished());
    EXPECT_EQ(withFile.exitCode(), 0);
    // The first instance took the file: it is no kind it imports, so it says so.
    EXPECT_TRUE(application.waitForLine(QStringLiteral("Unsupported file types: [file://") + unsupported))
        << application.log().toStdString();

    EXPECT_TRUE(application.isRunning());
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

TEST_F(ApplicationEndToEndTest, damagedStoreIsReportedAndLeftAsItWas)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / int(sizeof(quint32)));
    QFile store(storeFile());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(garbage);
    store.close();

    launch();
    EXPECT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("Snippets Unavailable")).isEmpty(); }, 10000))
        << "no message about the store\n"
        << application.log().toStdString();
    EXPECT_TRUE(application.hasLine(QStringLiteral("###persistentContainer: Failed to load persistent stores:")));

    // Typing goes on without snippets and without harm.
    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("zsig ")));
    EXPECT_TRUE(application.isRunning());
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();

    QFile after(storeFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == garbage) << "the damaged store was changed";
}

TEST_F(ApplicationEndToEndTest, globalMenuShortcutPopsTheTrayMenuUpAndItsSearchInsertsASnippet)
{
    // Ctrl+Alt+M in the stored form of the shortcut recorder.
    constexpr KeyShortcut ctrlAltM{46, ModifierFlag::command | ModifierFlag::option};
    SettingsController::standardDefaults().setValue(QString::fromLatin1(MenuShortcutBinding::settingsKey),
                                                    storedShortcutValue(ctrlAltM));
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")},
                   {QStringLiteral("zadr"), QStringLiteral("Storgata 1, Oslo")}});
    launch();
    startTarget();
    ASSERT_TRUE(visiblePopupWindows(application.processId()).isEmpty());

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+alt+m")));
    ASSERT_TRUE(waitUntil([this] { return menuHoldsTheInput(application.processId()); }, 10000))
        << "no menu took the keyboard\n"
        << application.log().toStdString();

    // Typing goes to the menu's search; Down and Return insert the first result into the target.
    ASSERT_TRUE(typeKeys(QStringLiteral("oslo")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([this] { return visiblePopupWindows(application.processId()).isEmpty(); }, 10000));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Storgata 1, Oslo")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
