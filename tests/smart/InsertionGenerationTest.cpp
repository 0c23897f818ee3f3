#include "SmartTestSupport.h"
#include "smart/SmartSnippetTextGenerator.h"
#include "support/InsertionFixture.h"
#include "typing/PasteControllerMonitorInserter.h"
#include "typing/SnippetTextGenerator.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace {

// Smart and script snippets through the insertion engine, against the
// recording fakes and the loopback server.
class InsertionGenerationTest : public SmartTest, protected InsertionFakes
{
protected:
    void SetUp() override
    {
        SmartTest::SetUp();
        installInsertionFakes();
        ServiceRegistry::install<SnippetTextGenerator>(generator);
        useServer();
    }
    void TearDown() override
    {
        removeInsertionFakes();
        SmartTest::TearDown();
    }

    void start(const QString &text, SnippetType type, bool script = false,
               const std::optional<QString> &abbreviation = QStringLiteral("sum"))
    {
        PasteController::shared().paste(text, InsertedSnippet{type, script, {}}, abbreviation,
                                        [this] { ++completions; });
    }
    bool insert(const QString &text, SnippetType type, bool script = false,
                const std::optional<QString> &abbreviation = QStringLiteral("sum"))
    {
        QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
        start(text, type, script, abbreviation);
        return ended.wait(10000);
    }
    // A smart snippet typed as "sum" and a space: the tap only observes, so
    // the space is in the window already and is typed again after the answer.
    void startAfterASpace(const QString &text)
    {
        KeyEvent delimiter;
        delimiter.keyCode = VirtualKey::space;
        PasteController::shared().appendMissedEvent(delimiter);
        PasteController::shared().paste(
            text, InsertedSnippet{SnippetType::smart, false, {}}, QStringLiteral("sum"), [this] { ++completions; }, 1);
    }
    QString userMessage() const { return server.requests.last().userMessage(); }

    std::shared_ptr<SmartSnippetTextGenerator> generator = std::make_shared<SmartSnippetTextGenerator>();
    int completions = 0;
};

TEST_F(InsertionGenerationTest, ASmartSnippetsAnswerReplacesTheAbbreviationAndTheClipboardComesBack)
{
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("The sum is 42.")), true});
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    start(QStringLiteral("Add 40 and 2"), SnippetType::smart);

    // The abbreviation stays until the answer is there; the window tells the user to wait.
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    EXPECT_EQ(userMessage(), QStringLiteral("Add 40 and 2"));

    server.answerHeld();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫"),
                           QStringLiteral("paste:The sum is 42.")}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    EXPECT_EQ(clipboard->current.first().data, userClipboard.first().data);
}

TEST_F(InsertionGenerationTest, ClosingTheWindowDropsTheAnswerAndTheNextSmartSnippetIsTyped)
{
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("dropped")), true});
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    start(QStringLiteral("first"), SnippetType::smart);
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));

    SmartSnippetProgressWindowController::shared().view()->close();
    // The request stops at once, and with it the insertion.
    EXPECT_EQ(ended.count(), 1);
    server.answerHeld();
    // Nothing tells that the dropped answer was thrown away: a short bounded
    // wait gives it the chance to be typed.
    QTest::qWait(50);
    EXPECT_EQ(pastedText(), QString());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(SmartSnippetsAIController::shared().isGeneratingSnippet());

    // Closing again with nothing pending must not drop the next answer.
    SmartSnippetProgressWindowController::shared().view()->close();
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("typed"))});
    ASSERT_TRUE(insert(QStringLiteral("second"), SnippetType::smart));
    EXPECT_EQ(pastedText(), QStringLiteral("typed"));
    EXPECT_EQ(completions, 1);
}

TEST_F(InsertionGenerationTest, AFailureStaysInTheWindowAndNothingIsTyped)
{
    server.setReply("/v1/chat/completions", {401, R"({"error":{"message":"Incorrect API key provided: sk-x."}})"});
    ASSERT_TRUE(insert(QStringLiteral("prompt"), SnippetType::smart));

    // Not even the abbreviation's deletion: the text is as typed.
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(SmartSnippetsAIController::shared().errorMessage(), QStringLiteral("Incorrect API key provided: sk-x."));
    EXPECT_TRUE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    // The clipboard is the user's again.
    EXPECT_EQ(clipboard->current.first().data, userClipboard.first().data);
}

// However the generation fails, the abbreviation and its delimiter stay as
// typed and nothing else is typed.
TEST_F(InsertionGenerationTest, AFailedGenerationLeavesTheTextAsTyped)
{
    const struct {
        const char *what;
        LoopbackServer::Reply reply;
        QString customURL; // empty: the loopback server
    } cases[] = {
        {"an error status", {500, "Internal Server Error"}, {}},
        {"a malformed answer", {200, R"({"choices": [)"}, {}},
        {"an answer too large", {200, chatAnswer(QString(600 * 1024, QLatin1Char('a')))}, {}},
        {"a refused key", {200, chatAnswer(QStringLiteral("never asked"))}, QStringLiteral("http://192.0.2.1/v1")},
    };
    storeKey(QStringLiteral("sk-test"));
    for (const auto &[what, reply, customURL] : cases) {
        SCOPED_TRACE(what);
        events.clear();
        completions = 0;
        server.setReply("/v1/chat/completions", reply);
        standard().setValue(QStringLiteral("CustomOpenAIURL"), customURL.isEmpty() ? server.baseURL() : customURL);
        QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
        startAfterASpace(QStringLiteral("prompt"));
        ASSERT_TRUE(ended.wait(10000));

        EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(SmartSnippetsAIController::shared().errorMessage().has_value());
        EXPECT_EQ(clipboard->current.first().data, userClipboard.first().data);
    }
}

// The trigger key went to the window with the abbreviation: the answer takes
// the abbreviation's place before it, however long it takes (longer than the
// 2 s after which the user's keys are no longer held).
TEST_F(InsertionGenerationTest, ASlowAnswerLandsBeforeTheDelimiter)
{
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("world")), true});
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    startAfterASpace(QStringLiteral("prompt"));
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));
    QTest::qWait(2500);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();

    server.answerHeld();
    ASSERT_TRUE(ended.wait(10000));
    const QString bs = QStringLiteral("⌫");
    EXPECT_EQ(events,
              (QStringList{bs, bs, bs, bs, QStringLiteral("paste:world"),
                           QStringLiteral("replay:%1").arg(VirtualKey::space)}));
    EXPECT_EQ(completions, 1);
}

// While an answer is on its way, another abbreviation is expanded where it is
// typed, at once; the one waiting for the answer stays as typed, and the
// answer, should it still come, is typed nowhere.
TEST_F(InsertionGenerationTest, AnotherAbbreviationWhileAnAnswerIsOnItsWayGoesAtOnce)
{
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("late answer")), true});
    start(QStringLiteral("prompt"), SnippetType::smart);
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));

    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    int thanked = 0;
    PasteController::shared().paste(QStringLiteral("Thanks"), InsertedSnippet{}, QStringLiteral("thx"),
                                    [&thanked] { ++thanked; });
    ASSERT_TRUE(waitUntil([&ended] { return ended.count() == 2; }));
    const QString bs = QStringLiteral("⌫");
    EXPECT_EQ(events, (QStringList{bs, bs, bs, QStringLiteral("paste:Thanks")}));
    EXPECT_EQ(thanked, 1);
    EXPECT_FALSE(SmartSnippetProgressWindowController::shared().isWindowVisible());

    server.answerHeld();
    QTest::qWait(100);
    EXPECT_EQ(pastedText(), QStringLiteral("Thanks"));
    EXPECT_EQ(completions, 0);
}

// A key typed, a click, or another application's window in front after the
// abbreviation while its text was on its way (an answer or a script's value):
// the text is not typed where the cursor is now, the user's text stays as they
// left it, and the user is told.
TEST_F(InsertionGenerationTest, TextAfterTheUserMovedOnIsNotTyped)
{
    KeyEvent key;
    key.keyCode = VirtualKey::ansiA;
    key.characters = QStringLiteral("a");
    PasteControllerMonitorInserter monitorsInserter({});
    const struct {
        const char *what;
        std::function<bool()> userMovesOn; // answers whether the key was held
    } ways[] = {
        {"a key", [&] { return userTypes(key); }},
        {"a key the keyboard monitor sees", [&] {
             keys->userTypes(key);
             return monitorsInserter.holdBackIfPerformingAPaste(key);
         }},
        {"a click", [&] {
             monitorsInserter.userClicked();
             return false;
         }},
        {"another application's window", [&] {
             frontmost->active->windowId = 77;
             frontmost->active->bundleIdentifier = QStringLiteral("org.example.Other");
             return false;
         }},
    };
    // Longer than any wait for the engine to stop holding keys.
    const QString slowScript = QStringLiteral("var t = Date.now(); while (Date.now() - t < 1500) {} 'value'");
    for (const bool script : {false, true}) {
        for (const auto &[what, userMovesOn] : ways) {
            SCOPED_TRACE(std::string(what) + (script ? " during a script" : " during an answer"));
            installInsertionFakes();
            ServiceRegistry::install<SnippetTextGenerator>(generator);
            events.clear();
            completions = 0;
            server.requests.clear();
            server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("answer")), true});
            QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
            if (script)
                start(slowScript, SnippetType::code, true);
            else
                start(QStringLiteral("prompt"), SnippetType::smart);
            // The user's keys are not held while the text is awaited.
            ASSERT_TRUE(waitUntil([this, script] {
                return script ? !PasteController::shared().isPerformingAPaste() : !server.requests.isEmpty();
            }));
            EXPECT_FALSE(userMovesOn()) << "held while the text is awaited";

            server.answerHeld();
            ASSERT_TRUE(ended.wait(10000));
            EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(completions, 0);
            ASSERT_EQ(notifications->posted.size(), 1);
            EXPECT_EQ(notifications->posted.first().title, QStringLiteral("Snippet not inserted"));
            EXPECT_EQ(notifications->posted.first().body,
                      QStringLiteral("You typed, clicked or went to another window while the snippet's text was "
                                     "on its way, so it was not inserted. Your text is as you left it."));
            notifications->posted.clear();
        }
    }
}

// A script's value that comes at once, while the user types on: characters
// follow it as they follow a plain snippet (deleted with the abbreviation,
// typed again after the value and its delimiter); a Return or a click still
// leaves the text as typed.
TEST_F(InsertionGenerationTest, CharactersTypedOnFollowAScriptValueThatComesAtOnce)
{
    const auto typed = [](quint16 keyCode, const QString &characters, bool special = false) {
        KeyEvent key;
        key.keyCode = keyCode;
        key.characters = characters;
        key.isSpecialKey = special;
        return key;
    };
    // The virtual codes of E, N and D.
    const QList<KeyEvent> word = {typed(14, QStringLiteral("e")), typed(45, QStringLiteral("n")),
                                  typed(2, QStringLiteral("d"))};
    const struct {
        const char *what;
        QList<KeyEvent> keys;
        bool click;
        QStringList expected;
    } cases[] = {
        {"characters",
         word,
         false,
         QStringList(7, QStringLiteral("⌫"))
             + QStringList{QStringLiteral("paste:Sum 42"), QStringLiteral("replay:49"), QStringLiteral("replay:14"),
                           QStringLiteral("replay:45"), QStringLiteral("replay:2")}},
        {"characters and a Return", word + QList<KeyEvent>{typed(VirtualKey::returnKey, QStringLiteral("\r"), true)},
         false, {}},
        {"characters and a click", word, true, {}},
    };
    // Busy long enough for the keys to come first, and well within the time a plain snippet may take.
    const QString script = QStringLiteral("var t = Date.now(); while (Date.now() - t < 300) {} 'Sum ' + (6 * 7)");
    for (const auto &[what, keysTyped, click, expected] : cases) {
        SCOPED_TRACE(what);
        installInsertionFakes();
        ServiceRegistry::install<SnippetTextGenerator>(generator);
        events.clear();
        completions = 0;
        QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
        KeyEvent delimiter = typed(VirtualKey::space, QStringLiteral(" "));
        PasteController::shared().appendMissedEvent(delimiter);
        PasteController::shared().paste(script, InsertedSnippet{SnippetType::code, true, {}}, QStringLiteral("sum"),
                                        [this] { ++completions; }, 1);
        ASSERT_TRUE(waitUntil([] { return !PasteController::shared().isPerformingAPaste(); }));
        for (const KeyEvent &key : keysTyped)
            EXPECT_FALSE(userTypes(key)) << "held while the value is awaited";
        if (click)
            PasteController::shared().noteUserClick();

        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(events, expected);
        EXPECT_EQ(completions, expected.isEmpty() ? 0 : 1);
        EXPECT_EQ(notifications->posted.size(), expected.isEmpty() ? 1 : 0);
        notifications->posted.clear();
    }
}

// Without a notification service the tray icon tells it.
TEST_F(InsertionGenerationTest, WithoutNotificationsTheTrayTellsThatTheAnswerWasNotTyped)
{
    QStringList trayMessages;
    PasteController::Hooks hooks;
    hooks.showTrayMessage = [&trayMessages](const QString &title, const QString &body, int) {
        trayMessages << title + QLatin1Char('|') + body;
    };
    PasteController::shared().setHooks(hooks);
    ServiceRegistry::uninstall<UserNotifications>();
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("answer")), true});
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    start(QStringLiteral("prompt"), SnippetType::smart);
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));
    PasteController::shared().noteUserClick();

    server.answerHeld();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(trayMessages.size(), 1);
    EXPECT_TRUE(trayMessages.first().startsWith(QStringLiteral("Snippet not inserted|You typed, clicked")));
}

TEST_F(InsertionGenerationTest, SwitchedOffSmartSnippetsSendNothingAndLeadToTheSettings)
{
    standard().setValue(QStringLiteral("EnableSmartSnippets"), false);
    ASSERT_TRUE(insert(QStringLiteral("private"), SnippetType::smart));

    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(pastedText(), QString());
    SmartProgressView *view = SmartSnippetProgressWindowController::shared().view();
    EXPECT_FALSE(view->openSettingsLink()->isHidden());
    EXPECT_EQ(standard().integerValue(QStringLiteral("SettingTabSelection")), 5);
}

TEST_F(InsertionGenerationTest, ThePromptCarriesTheClipboardsText)
{
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("summary"))});
    ASSERT_TRUE(insert(QStringLiteral("Summarise: %clipboard%"), SnippetType::smart));
    EXPECT_EQ(userMessage(), QStringLiteral("Summarise: user clip"));
    EXPECT_EQ(pastedText(), QStringLiteral("summary"));
}

struct ScriptInsertion {
    const char *script;
    const char *typed; // null: nothing is typed
};

TEST_F(InsertionGenerationTest, ScriptSnippetsTypeTheirValueOrNothing)
{
    const ScriptInsertion cases[] = {
        {"1 + 2", "3"},
        {"['a', 'b'].join('-')", "a-b"},
        {"var x;", "undefined"},
        {"'%clipboard%'.toUpperCase()", "USER CLIP"},
        {"throw new Error('boom')", nullptr},
        {"this is not javascript", nullptr},
        {"", nullptr},
    };
    for (const ScriptInsertion &c : cases) {
        SCOPED_TRACE(c.script);
        events.clear();
        completions = 0;
        ASSERT_TRUE(insert(QString::fromUtf8(c.script), SnippetType::code, true));
        // The abbreviation goes only for a value that takes its place.
        EXPECT_EQ(events.count(QStringLiteral("⌫")), c.typed ? 3 : 0);
        EXPECT_EQ(pastedText(), c.typed ? QString::fromUtf8(c.typed) : QString());
        EXPECT_EQ(completions, c.typed ? 1 : 0);
    }
}

TEST_F(InsertionGenerationTest, AScriptThatNeverEndsIsStoppedAndTypesNothing)
{
    JavaScriptController::shared().setTimeLimitMs(200);
    ASSERT_TRUE(insert(QStringLiteral("for (;;) {}"), SnippetType::code, true));
    EXPECT_EQ(pastedText(), QString());
    EXPECT_EQ(completions, 0);
}

// As large an answer is: refused, the text as typed, the user told.
TEST_F(InsertionGenerationTest, AScriptResultLargerThanTheLimitIsNotTypedAndTheUserIsTold)
{
    ASSERT_TRUE(insert(QStringLiteral("'a'.repeat(8 * 1024 * 1024)"), SnippetType::code, true));
    EXPECT_TRUE(events.isEmpty()) << events.size();
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(notifications->posted.size(), 1);
    EXPECT_EQ(notifications->posted.first().body,
              QStringLiteral("The script's result is larger than 512 KB; it was not used."));
    EXPECT_EQ(clipboard->current.first().data, userClipboard.first().data);
}

TEST_F(InsertionGenerationTest, ACodeSnippetThatIsNoScriptIsTypedAsWritten)
{
    ASSERT_TRUE(insert(QStringLiteral("1 + 2"), SnippetType::code, false));
    EXPECT_EQ(pastedText(), QStringLiteral("1 + 2"));
}

} // namespace
