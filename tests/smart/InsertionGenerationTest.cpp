#include "SmartTestSupport.h"
#include "smart/SmartSnippetTextGenerator.h"
#include "support/InsertionFixture.h"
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
    QString userMessage() const { return server.requests.last().userMessage(); }

    std::shared_ptr<SmartSnippetTextGenerator> generator = std::make_shared<SmartSnippetTextGenerator>();
    int completions = 0;
};

TEST_F(InsertionGenerationTest, ASmartSnippetsAnswerReplacesTheAbbreviationAndTheClipboardComesBack)
{
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("The sum is 42.")), true});
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    start(QStringLiteral("Add 40 and 2"), SnippetType::smart);

    // The abbreviation goes at once; the window tells the user to wait.
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫")}));
    EXPECT_TRUE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    EXPECT_EQ(userMessage(), QStringLiteral("Add 40 and 2"));

    server.answerHeld();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(pastedText(), QStringLiteral("The sum is 42."));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    EXPECT_EQ(pasteboard->current.first().data, userClipboard.first().data);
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

    EXPECT_EQ(pastedText(), QString());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(SmartSnippetsAIController::shared().errorMessage(), QStringLiteral("Incorrect API key provided: sk-x."));
    EXPECT_TRUE(SmartSnippetProgressWindowController::shared().isWindowVisible());
    // The clipboard is the user's again.
    EXPECT_EQ(pasteboard->current.first().data, userClipboard.first().data);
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
        // The abbreviation is gone either way.
        EXPECT_EQ(events.count(QStringLiteral("⌫")), 3);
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

TEST_F(InsertionGenerationTest, ACodeSnippetThatIsNoScriptIsTypedAsWritten)
{
    ASSERT_TRUE(insert(QStringLiteral("1 + 2"), SnippetType::code, false));
    EXPECT_EQ(pastedText(), QStringLiteral("1 + 2"));
}

} // namespace
