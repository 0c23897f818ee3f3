// A snippet of several lines typed into a terminal at a person's pace, the
// user typing on through the expansion. The program in the terminal reads
// whole lines: a line break that reached it can't be taken back, so every
// line of the snippet must reach it once, and the keys typed meanwhile after
// it. The file the program writes is compared, not the screen.
#include "ApplicationTest.h"
#include "KeyStrokes.h"
#include "TerminalWindow.h"
#include "support/TextDifference.h"

#include <QProcess>

namespace {

const QString kAddress = QStringLiteral("12 Harbour Lane\nPortsmouth PO1 2AB");

struct TerminalRhythm {
    const char *name;
    int intervalMs;
    int holdMs;
};

void PrintTo(const TerminalRhythm &rhythm, std::ostream *out)
{
    *out << rhythm.name;
}

class TerminalRhythmTest : public ApplicationTest, public ::testing::WithParamInterface<TerminalRhythm>
{
protected:
    // The application knows ";addr"; `cat` runs in an xterm, which is active.
    void startCatInATerminal()
    {
        storeSnippets({{QStringLiteral(";addr"), kAddress}});
        ASSERT_NO_FATAL_FAILURE(launch());
        // The Qt target holds the user's clipboard; the terminal is typed into.
        ASSERT_NO_FATAL_FAILURE(startTarget());
        ASSERT_TRUE(terminal.start(QStringLiteral("cat > '%1'").arg(typedFile()),
                                   rootPath() + QStringLiteral("/terminal-log")))
            << "the terminal never became active";
    }
    // Types `text` at the test's rhythm and waits for its last key.
    void typeAtTheRhythm(const QString &text)
    {
        const TerminalRhythm &rhythm = GetParam();
        QProcess typing;
        typing.start(QStringLiteral("xdotool"),
                     xdotoolChain(strokesFor(text, rhythm.intervalMs, [&rhythm] { return rhythm.holdMs; })));
        ASSERT_TRUE(typing.waitForStarted());
        ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));
    }
    // What `cat` has read.
    QString typedFile() const { return rootPath() + QStringLiteral("/typed-in-terminal"); }

    TerminalWindow terminal;
};

// `cat` reads the terminal's lines: the snippet's first line reaches it at
// its line break, while the user still types.
TEST_P(TerminalRhythmTest, programThatReadsLinesGetsEachLineOfTheSnippetOnce)
{
    ASSERT_NO_FATAL_FAILURE(startCatInATerminal());
    const QString expected = QStringLiteral("p4 ") + kAddress + QStringLiteral(" end");
    ASSERT_NO_FATAL_FAILURE(typeAtTheRhythm(QStringLiteral("p4 ;addr end")));
    // The line is whole once the terminal shows it; the user's Return then hands it over.
    const bool shown = waitUntil([&] { return terminal.shown() == expected; }, 10000);
    expectUserClipboardBack();
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    QString received;
    waitUntil(
        [&] {
            received = fileText(typedFile());
            return received.count(QLatin1Char('\n')) >= expected.count(QLatin1Char('\n')) + 1;
        },
        10000);
    const TextDifference difference = textDifference(expected + QLatin1Char('\n'), received);
    EXPECT_TRUE(shown) << "the terminal shows: \"" << terminal.shown().toStdString() << "\"";
    EXPECT_EQ(received, expected + QLatin1Char('\n'))
        << difference.missing << " characters missing, " << difference.extra << " extra, " << difference.misplaced
        << " misplaced\n"
        << application.log().toStdString();
}

// The user types on through a Return before the snippet is in. A Return that
// reached the terminal can't be taken back (the program has its line): the
// program reads the user's lines once and in their order, the snippet in its
// place, or the abbreviation as typed when the Return came before the
// insertion could hold it.
TEST_P(TerminalRhythmTest, keysTypedOnThroughAReturnReachTheProgramOnce)
{
    ASSERT_NO_FATAL_FAILURE(startCatInATerminal());
    const QString typed = QStringLiteral("p4 ;addr end\nok");
    const QString expanded = QStringLiteral("p4 ") + kAddress + QStringLiteral(" end\nok");
    ASSERT_NO_FATAL_FAILURE(typeAtTheRhythm(typed));
    expectUserClipboardBack();
    // Ends the last line where the user left it.
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    QString received;
    const bool inOrder = waitUntil(
        [&] {
            received = fileText(typedFile());
            return received == typed + QLatin1Char('\n') || received == expanded + QLatin1Char('\n');
        },
        10000);
    const TextDifference difference = textDifference(expanded + QLatin1Char('\n'), received);
    EXPECT_TRUE(inOrder) << "the program read \"" << received.toStdString() << "\": " << difference.missing
                         << " characters missing, " << difference.extra << " extra, " << difference.misplaced
                         << " misplaced\n"
                         << application.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, TerminalRhythmTest,
    ::testing::Values(TerminalRhythm{"every250ms_hold120", 250, 120}, TerminalRhythm{"every120ms_hold90", 120, 90},
                      TerminalRhythm{"every60ms_hold80", 60, 80}, TerminalRhythm{"every45ms_hold70", 45, 70},
                      TerminalRhythm{"every30ms_hold60", 30, 60}, TerminalRhythm{"every10ms_hold30", 10, 30}),
    [](const ::testing::TestParamInfo<TerminalRhythm> &rhythm) { return std::string(rhythm.param.name); });

} // namespace
