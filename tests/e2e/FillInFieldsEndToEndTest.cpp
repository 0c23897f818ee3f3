// The fill-in panel in the running application: fields reached from the
// keyboard have their default selected, so typing replaces it, the panel is
// as tall as its content allows, and keys typed on after the abbreviation
// are neither lost nor taken by the panel unseen.
#include "ApplicationTest.h"
#include "KeyStrokes.h"
#include "TerminalWindow.h"

#include <QProcess>

namespace {

// The height of the active window as the X server has it, 0 when unknown.
int activeWindowHeight()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getactivewindow"), QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    if (!xdotool.waitForFinished(10000))
        return 0;
    for (const QByteArray &line : xdotool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("HEIGHT="))
            return line.mid(7).toInt();
    }
    return 0;
}

class FillInFieldsEndToEndTest : public ApplicationTest
{};

TEST_F(FillInFieldsEndToEndTest, typingReplacesTheDefaultsOfFieldsReachedByKeyboard)
{
    QString text = QStringLiteral("Dear %textfield:name=Name:default=Sir:textfield% and "
                                  "%textfield:name=Other:default=Madam:textfield%.");
    // Enough lines that the preview needs more than a small panel.
    for (int line = 1; line <= 16; ++line)
        text += QStringLiteral("\nLine %1 of the letter").arg(line);
    storeSnippets({{QStringLiteral("zdr"), text}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zdr ")));
    ASSERT_TRUE(waitUntil([this] { return lettersReachTheActiveWindowOf(application.processId()); }, 10000))
        << "the fill-in panel never took the keyboard\n"
        << application.log().toStdString();
    const int height = activeWindowHeight();
    RecordProperty("panelHeight", height);
    // The screen is 1024 high: the panel may take up to 824, and its content needs far more than 261.
    EXPECT_GT(height, 500) << "the panel hides its preview behind a scroll bar";
    EXPECT_LE(height, 1024 - 200);

    ASSERT_TRUE(typeKeys(QStringLiteral("Ann")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(typeKeys(QStringLiteral("Bo")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));

    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == target.processId; }, 10000));
    // The values, not the defaults before them, reach the target.
    EXPECT_TRUE(waitUntil([this] { return target.fields[0].contains(QLatin1String("Dear Ann and Bo.")); }, 10000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// Typed on at a fast typist's pace after the abbreviation: the abbreviation
// goes whole, the keys that reached the window before the panel had the
// keyboard follow the snippet (with its delimiter, at the cursor's place),
// and those the panel got are in its field; none is lost or split.
TEST_F(FillInFieldsEndToEndTest, keysTypedOnBeforeThePanelHasTheKeyboardFollowTheSnippet)
{
    storeSnippets(
        {{QStringLiteral(";dear"), QStringLiteral("Dear %textfield:name=Name:default=:textfield%, [%cursor%]")}});
    launch();
    startTarget();

    const QString typedOn = QStringLiteral("D E F");
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 xdotoolChain(strokesFor(QStringLiteral("C ;dear ") + typedOn, 30, [] { return 60; })));
    ASSERT_TRUE(typing.waitForStarted());
    ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));
    ASSERT_TRUE(waitUntil([this] { return lettersReachTheActiveWindowOf(application.processId()); }, 10000))
        << "the fill-in panel never took the keyboard\n"
        << application.log().toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral("Bob")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));

    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == target.processId; }, 10000));
    // The keys up to some point reached the window, the rest the panel's field.
    const auto expected = [&typedOn](const QString &field) {
        for (qsizetype split = 0; split <= typedOn.size(); ++split) {
            const QString inTheField = typedOn.mid(split);
            const QString afterTheSnippet = typedOn.left(split);
            const QString whole = QStringLiteral("C Dear ") + inTheField + QStringLiteral("Bob, [ ") + afterTheSnippet;
            if (field == whole + QLatin1Char(']'))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return expected(target.fields[0]); }, 10000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// A Return typed right after a fill-in abbreviation, at paces from a fast
// typist's to a slow one's. The form opens only where no key that moves the
// cursor reached the window first; the keys typed before it has the keyboard
// then follow the snippet, none confirms or fills in the form. Otherwise the
// abbreviation stays as typed, with every key in its place, and the user is
// told. Into a Qt field of several lines, and into `cat` in a terminal, which
// has its line at the Return.
struct TypedAheadCase {
    const char *name;
    bool terminal;
    int intervalMs;
};

void PrintTo(const TypedAheadCase &typedAhead, std::ostream *out)
{
    *out << typedAhead.name;
}

class ReturnAfterFillInAbbreviationTest : public ApplicationTest, public ::testing::WithParamInterface<TypedAheadCase>
{};

TEST_P(ReturnAfterFillInAbbreviationTest, theAnsweredFormGoesInOrTheAbbreviationStaysWithEveryKeyInItsPlace)
{
    const TypedAheadCase &typedAhead = GetParam();
    storeSnippets({{QStringLiteral(";dbar"), QStringLiteral("Dear %textfield:name=Name:default=:textfield%.")}});
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(startTarget({QStringLiteral("--multi-line")}));
    TerminalWindow terminal;
    const QString typedFile = rootPath() + QStringLiteral("/typed-in-terminal");
    if (typedAhead.terminal) {
        ASSERT_TRUE(terminal.start(QStringLiteral("cat > '%1'").arg(typedFile),
                                   rootPath() + QStringLiteral("/terminal-log")))
            << "the terminal never became active";
    }
    const QString typed = QStringLiteral("C1 ;dbar D\nE");
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 xdotoolChain(strokesFor(typed, typedAhead.intervalMs, [] { return 40; })));
    ASSERT_TRUE(typing.waitForStarted());
    ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));

    const QString stopped = QStringLiteral("#c4retMv");
    ASSERT_TRUE(waitUntil(
        [&] { return application.hasLine(stopped) || lettersReachTheActiveWindowOf(application.processId()); },
        10000))
        << "neither did the form get the keyboard nor did the insertion stop\n"
        << application.log().toStdString();
    QString expected = typed;
    const bool formOpened = !application.hasLine(stopped);
    RecordProperty("formOpened", formOpened ? 1 : 0);
    if (formOpened) {
        ASSERT_TRUE(typeKeys(QStringLiteral("Bob")));
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
        expected = QStringLiteral("C1 Dear Bob. D\nE");
    } else {
        EXPECT_TRUE(application.waitForLine(QStringLiteral("Snippet not inserted")))
            << "the user was not told\n"
            << application.log().toStdString();
    }

    if (!typedAhead.terminal) {
        EXPECT_TRUE(waitUntil([&] { return target.fields[0] == expected; }, 10000))
            << "target holds: \"" << target.fields[0].toStdString() << "\"\n"
            << application.log().toStdString();
        return;
    }
    // The last line is whole once the terminal shows it; a Return then hands it to `cat`.
    const bool shown = waitUntil([&] { return terminal.shown() == expected; }, 10000);
    EXPECT_TRUE(shown) << "the terminal shows: \"" << terminal.shown().toStdString() << "\"\n"
                       << application.log().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return fileText(typedFile) == expected + QLatin1Char('\n'); }, 10000))
        << "cat read: \"" << fileText(typedFile).toStdString() << "\"\n"
        << application.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Paces, ReturnAfterFillInAbbreviationTest,
    ::testing::Values(TypedAheadCase{"qtField_every10ms", false, 10}, TypedAheadCase{"qtField_every22ms", false, 22},
                      TypedAheadCase{"qtField_every60ms", false, 60}, TypedAheadCase{"qtField_every150ms", false, 150},
                      TypedAheadCase{"terminal_every10ms", true, 10}, TypedAheadCase{"terminal_every22ms", true, 22},
                      TypedAheadCase{"terminal_every60ms", true, 60}, TypedAheadCase{"terminal_every150ms", true, 150}),
    [](const ::testing::TestParamInfo<TypedAheadCase> &typedAhead) { return std::string(typedAhead.param.name); });

} // namespace
