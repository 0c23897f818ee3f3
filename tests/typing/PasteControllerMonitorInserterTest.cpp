/*
 * Tests PasteControllerMonitorInserter. capitalizeFirstCharacter is checked on a formatted
 * document. Through the InsertionTest fixture, paste() is checked to resolve a snippet by
 * identifier, delete the typed abbreviation together with its delimiter, paste the capitalized
 * text and replay the held delimiter. When the text is built off the window's thread, keys typed
 * in the meantime are held and replayed after the snippet. A snippet that no longer resolves types
 * nothing and drops the held delimiter.
 */
#include "typing/PasteControllerMonitorInserter.h"

#include "support/InsertionFixture.h"

#include <QDeadlineTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

TEST(PasteControllerMonitorInserter, capitalizesTheFirstCharacterKeepingItsFormat)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // A bold first word that starts with an accented letter checks both non-ASCII uppercasing and
    // that the character keeps its format.
    cursor.insertText(QStringLiteral("éclair"), bold);
    cursor.insertText(QStringLiteral(" time"));
    PasteControllerMonitorInserter::capitalizeFirstCharacter(text);
    EXPECT_EQ(text.toPlainText(), QStringLiteral("Éclair time"));
    QTextCursor first(&text);
    // The cursor's format at position 1 is that of the character before it, which is the
    // capitalized first one.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(InsertionTest, theMonitorsExpansionTypesTheResolvedSnippetAndItsDelimiter)
{
    int uses = 0;
    // The resolver knows only "s1"; every other identifier resolves to nothing.
    PasteControllerMonitorInserter inserter([&uses](const QString &identifier) {
        std::optional<PasteControllerMonitorInserter::ResolvedSnippet> resolved;
        if (identifier != QLatin1String("s1"))
            return resolved;
        resolved.emplace();
        resolved->text = std::make_unique<QTextDocument>(QStringLiteral("thanks"));
        resolved->completion = [&uses] { ++uses; };
        return resolved;
    });
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    KeyEvent space;
    space.keyCode = VirtualKey::space;
    // The space is the delimiter the user typed after the abbreviation, held until the snippet is
    // in.
    inserter.appendMissedEvent(space);
    MonitorSnippet snippet;
    snippet.identifier = QStringLiteral("s1");
    // "Thx" plus 1 swallowed delimiter gives 3 + 1 = 4 backspaces. Then comes "thanks" with its
    // first letter capitalized, then the held space, replayed.
    inserter.paste(snippet, QStringLiteral("Thx"), true, 1);
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫"),
                           QStringLiteral("paste:Thanks"), QStringLiteral("replay:49")}));
    // The completion runs exactly once, after the insertion.
    EXPECT_EQ(uses, 1);

    // A snippet that went away meanwhile: nothing typed, its delimiter dropped.
    inserter.appendMissedEvent(space);
    snippet.identifier = QStringLiteral("gone");
    inserter.paste(snippet, QStringLiteral("x"), false, 1);
    // With nothing resolved, the held delimiter is dropped rather than replayed.
    EXPECT_TRUE(PasteController::shared().missedEvents().isEmpty());
}

// The snippet's text is made away from the window's thread (a long stored
// text is decoded there): the thread goes on meanwhile, a key typed then is
// held, and it follows the snippet after its delimiter.
TEST_F(InsertionTest, aTextMadeAwayFromTheWindowsThreadGoesOutWithTheKeysTypedMeanwhileAfterIt)
{
    // Atomics, because makeText reads these flags on another thread while the main thread sets
    // them.
    std::atomic<bool> windowTurned = false;
    std::atomic<bool> madeAfterATurn = false;
    PasteControllerMonitorInserter inserter([&](const QString &) {
        std::optional<PasteControllerMonitorInserter::ResolvedSnippet> resolved;
        resolved.emplace();
        // makeText blocks until the main thread's timer has run, for at most 5 seconds, and
        // records whether it saw that.
        resolved->makeText = [&windowTurned, &madeAfterATurn] {
            QDeadlineTimer cap(5000);
            while (!windowTurned && !cap.hasExpired())
                QThread::msleep(1);
            madeAfterATurn = windowTurned.load();
            return std::make_unique<QTextDocument>(QStringLiteral("thanks"));
        };
        return resolved;
    });
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    KeyEvent space;
    space.keyCode = VirtualKey::space;
    inserter.appendMissedEvent(space);
    MonitorSnippet snippet;
    snippet.identifier = QStringLiteral("s1");
    inserter.paste(snippet, QStringLiteral("Thx"), true, 1);
    KeyEvent typed;
    typed.keyCode = VirtualKey::ansiA;
    typed.characters = QStringLiteral("a");
    // The key typed while the text is made is held back instead of reaching the target ahead of
    // the snippet.
    EXPECT_TRUE(userTypes(typed)) << "a key typed while the text is made waits for the snippet";
    // This timer can fire only if the window's thread keeps running its event loop while makeText
    // works.
    QTimer::singleShot(0, [&windowTurned] { windowTurned = true; });
    ASSERT_TRUE(ended.wait(8000));
    EXPECT_TRUE(madeAfterATurn);
    // Two replays are expected: the held delimiter first, then the key typed meanwhile.
    EXPECT_TRUE(waitUntil([this] { return replayCount() == 2; }));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫"),
                           QStringLiteral("paste:Thanks"), QStringLiteral("replay:49"), QStringLiteral("replay:0")}));
}

} // namespace
