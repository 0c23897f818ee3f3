/*
 * Tests the smart-snippet language-model controller against a loopback server configured as the
 * custom service. Each test sets stored defaults and the keyring through the SmartTest fixture. It
 * then calls generateText or refreshAvailableModels on the shared controller and checks both the
 * request the server recorded and the Answer or model list that comes back. Replies marked held
 * (the trailing true) wait until answerHeld, which lets tests order late answers against
 * cancellation, newer generations and newer refreshes. The static helpers clientConfiguration,
 * offeredModels and instructionsText are checked directly, with no server.
 */
#include "SmartTestSupport.h"
#include "platform/OnDeviceLanguageModel.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace {

using Answer = SmartSnippetsAIController::Answer;
using FailureKind = SmartSnippetsAIController::FailureKind;

// Adds nothing to SmartTest: each test gets fresh singletons, a fresh in-memory keyring and smart
// snippets switched on from SmartTest::SetUp.
class SmartSnippetsAIControllerTest : public SmartTest
{};

// Pins the whole request shape: a POST to /v1/chat/completions, JSON content, a bearer header
// built from the stored key, a body with exactly two keys, and two messages with the system
// instructions first and the prompt verbatim second.
TEST_F(SmartSnippetsAIControllerTest, SendsTheChatRequestOfTheOpenAIAPIAndReturnsTheFirstChoice)
{
    storeKey(QStringLiteral("sk-test"));
    useServer();
    standard().setValue(QStringLiteral("SmartSnippetsOpenAIModel"), QStringLiteral("gpt-4o"));
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("Dear Anna, thank you."))});

    const Answer answer = generate(QStringLiteral("Write a thank-you note to Anna"));

    ASSERT_TRUE(answer.ok()) << answer.error.toStdString();
    EXPECT_EQ(answer.text, QStringLiteral("Dear Anna, thank you."));
    ASSERT_EQ(server.requests.size(), 1);
    const LoopbackServer::Request &request = server.requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer sk-test");
    // QJsonObject keeps its keys sorted, so keys() lists messages before model however the
    // controller inserted them.
    const QJsonObject body = request.json();
    // Nothing but the model and the messages: the service's defaults apply.
    EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("messages"), QStringLiteral("model")}));
    EXPECT_EQ(body.value(QLatin1String("model")).toString(), QStringLiteral("gpt-4o"));
    const QJsonArray messages = body.value(QLatin1String("messages")).toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value(QLatin1String("role")).toString(), QStringLiteral("system"));
    // Only the start of the system text is pinned, so the rest, including the date that
    // instructionsText adds, can change without breaking this test.
    EXPECT_TRUE(messages[0]
                    .toObject()
                    .value(QLatin1String("content"))
                    .toString()
                    .startsWith(QStringLiteral("You are getting instructions from the user")));
    EXPECT_EQ(messages[1].toObject().value(QLatin1String("role")).toString(), QStringLiteral("user"));
    EXPECT_EQ(messages[1].toObject().value(QLatin1String("content")).toString(),
              QStringLiteral("Write a thank-you note to Anna"));
}

// With no stored key and a custom URL, the request goes out with no authorization header at all.
// Because SmartSnippetsOpenAIModel is unset, the model falls back to gpt-5-mini.
TEST_F(SmartSnippetsAIControllerTest, WithoutAKeyACustomServerGetsNoAuthorizationAndTheDefaultModel)
{
    useServer();
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("ok"))});

    ASSERT_TRUE(generate(QStringLiteral("hi")).ok());

    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(server.requests.first().headers.contains("authorization"));
    EXPECT_EQ(server.requests.first().json().value(QLatin1String("model")).toString(), QStringLiteral("gpt-5-mini"));
}

TEST_F(SmartSnippetsAIControllerTest, TheServicesErrorMessageIsTheFailure)
{
    storeKey(QStringLiteral("sk-wrong"));
    useServer();
    server.setReply(
        "/v1/chat/completions",
        {401, R"({"error":{"message":"Incorrect API key provided: sk-wrong.","type":"invalid_request_error"}})"});

    const Answer answer = generate(QStringLiteral("hi"));

    EXPECT_EQ(answer.failure, FailureKind::failed);
    EXPECT_EQ(answer.error, QStringLiteral("Incorrect API key provided: sk-wrong."));
    // The controller leaves the error text to its caller.
    EXPECT_FALSE(SmartSnippetsAIController::shared().errorMessage());
}

// An empty choices array and a first choice whose message lacks content both count as success with
// empty text, not as a failure.
TEST_F(SmartSnippetsAIControllerTest, AnAnswerWithoutChoicesOrTextIsTheEmptyText)
{
    useServer();
    for (const QByteArray &body :
         {QByteArray(R"({"choices":[]})"), QByteArray(R"({"choices":[{"message":{"role":"assistant"}}]})")}) {
        server.setReply("/v1/chat/completions", {200, body});
        const Answer answer = generate(QStringLiteral("hi"));
        EXPECT_TRUE(answer.ok()) << body.toStdString();
        EXPECT_TRUE(answer.text.isEmpty());
    }
}

// With EnableSmartSnippets false, generation ends with the disabled kind before any request is
// made, so the private prompt never reaches the server.
TEST_F(SmartSnippetsAIControllerTest, SwitchedOffSmartSnippetsSendNothing)
{
    useServer();
    standard().setValue(QStringLiteral("EnableSmartSnippets"), false);

    const Answer answer = generate(QStringLiteral("private text"));

    EXPECT_EQ(answer.failure, FailureKind::disabled);
    EXPECT_TRUE(answer.error.contains(QStringLiteral("turned off")));
    EXPECT_TRUE(server.requests.isEmpty());
}

// Provider code 0 selects the on-device model. With none available here, the answer fails with
// that fixed message, and no server URL is even configured.
TEST_F(SmartSnippetsAIControllerTest, WithoutAnOnDeviceModelTheOnDeviceProviderFailsWithAMessage)
{
    SettingsController::sharedDefaults().setValue(QStringLiteral("SelectedAIProvider"), 0);

    const Answer answer = generate(QStringLiteral("hi"));

    EXPECT_EQ(answer.failure, FailureKind::failed);
    EXPECT_EQ(answer.error, QStringLiteral("An on-device language model is not supported on this system."));
}

// Code 7 matches no provider this test knows of, yet it still falls through to the service rather
// than failing.
TEST_F(SmartSnippetsAIControllerTest, AnyOtherProviderCodeUsesTheService)
{
    useServer();
    SettingsController::sharedDefaults().setValue(QStringLiteral("SelectedAIProvider"), 7);
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("ok"))});

    EXPECT_TRUE(generate(QStringLiteral("hi")).ok());
    EXPECT_EQ(server.requests.size(), 1);
}

// The generating flag is cleared by a delayed reset after each answer. A reset timed by an older
// generation must not clear the flag while a newer generation is still waiting for its reply.
TEST_F(SmartSnippetsAIControllerTest, GeneratingStateFollowsTheLatestGenerationOnly)
{
    useServer();
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    // Cuts the post-answer reset delay to 50 ms, so the 100 ms timer below surely outlasts it.
    controller.setGeneratingResetDelayMs(50);
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("first"))});
    ASSERT_TRUE(generate(QStringLiteral("one")).ok());
    // Still true right after the first answer, because the flag is only cleared once the 50 ms
    // delay runs out.
    EXPECT_TRUE(controller.isGeneratingSnippet());

    // A second generation starts before the first one's reset comes due.
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("second")), true});
    bool answered = false;
    controller.generateText(QStringLiteral("two"), [&answered](const Answer &) { answered = true; });
    // The first one's reset was timed before this timer of twice its length
    // (room for a coarse timer's slack), so it would have fired by then.
    bool resetWasDue = false;
    QTimer::singleShot(100, [&resetWasDue] { resetWasDue = true; });
    ASSERT_TRUE(waitUntil([&resetWasDue] { return resetWasDue; }));
    // The first generation's reset is now due, but the flag must hold because generation two is
    // still waiting on its held reply.
    EXPECT_TRUE(controller.isGeneratingSnippet());

    server.answerHeld();
    ASSERT_TRUE(waitUntil([&answered] { return answered; }));
    // Once the second answer arrives, its own reset clears the flag within the wait.
    EXPECT_TRUE(waitUntil([&controller] { return !controller.isGeneratingSnippet(); }));
}

TEST_F(SmartSnippetsAIControllerTest, CancellingStopsTheRequestAndEndsTheGeneratingStateAtOnce)
{
    useServer();
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("late")), true});
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    std::optional<Answer> answer;
    const quint64 generation
        = controller.generateText(QStringLiteral("hi"), [&answer](const Answer &a) { answer = a; });
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));

    // Setting hasBeenCanceled drops the generating flag at once, before cancelGeneration is even
    // called.
    controller.setHasBeenCanceled(true);
    EXPECT_FALSE(controller.isGeneratingSnippet());
    // Cancels by the number generateText returned. The ASSERT right after requires the cancelled
    // answer to be delivered before this call returns.
    controller.cancelGeneration(generation);

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->failure, FailureKind::cancelled);
    server.answerHeld();
    // Nothing tells that a cancelled request's late answer was dropped: a
    // short bounded wait gives it the chance to do harm.
    QTest::qWait(50);
    // The held reply released above must not replace the cancelled result with the late success.
    EXPECT_EQ(answer->failure, FailureKind::cancelled);
}

// Setting the list it already holds emits no change signal. Clearing the error message or marking
// a cancel each switch off the generating flag.
TEST_F(SmartSnippetsAIControllerTest, FieldRules)
{
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    QSignalSpy models(&controller, &SmartSnippetsAIController::availableOpenAIModelsChanged);
    // Before any refresh, the list holds only the default model.
    EXPECT_EQ(controller.availableOpenAIModels(), QStringList{QStringLiteral("gpt-5-mini")});
    controller.setAvailableOpenAIModels({QStringLiteral("gpt-5-mini")});
    EXPECT_EQ(models.count(), 0);

    controller.setIsGeneratingSnippet(true);
    controller.setErrorMessage(std::nullopt);
    EXPECT_FALSE(controller.isGeneratingSnippet());
    controller.setIsGeneratingSnippet(true);
    controller.setHasBeenCanceled(true);
    EXPECT_FALSE(controller.isGeneratingSnippet());
}

// instructionsText converts the given time to UTC: 16:03:27 at UTC+2 (an offset of 7200 seconds)
// prints as 14:03:27 +0000.
TEST_F(SmartSnippetsAIControllerTest, InstructionsCarryTheDateInUTC)
{
    const QString text
        = SmartSnippetsAIController::instructionsText(QDateTime(QDate(2025, 6, 1), QTime(16, 3, 27), QTimeZone(7200)));
    EXPECT_TRUE(text.contains(QStringLiteral("Today is this date: 2025-06-01 14:03:27 +0000. Try to answer")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("unless otherwise specified.")));
}

// ---- The client's address ----

struct AddressCase {
    // Custom URL text as the user typed it; the empty string means none is set.
    const char *url;
    // Whether a key is passed to clientConfiguration, or nullopt.
    bool withKey;
    const char *host;
    int port;
    const char *scheme;
    const char *basePath;
    // Whether the configuration carries a present, non-empty token.
    bool token;
    // Whether a refusal text is set, meaning the request must not be sent.
    bool refused;
};

TEST(SmartSnippetsClientConfiguration, FollowsTheCustomURL)
{
    const AddressCase cases[] = {
        {"", true, "api.openai.com", 443, "https", "/v1", true, false},
        {"http://localhost:1234/v1", false, "localhost", 1234, "http", "/v1", false, false},
        // Without a port, the scheme's own.
        {"http://127.0.0.1/v1", true, "127.0.0.1", 80, "http", "/v1", true, false},
        {"https://llm.example.com/api", true, "llm.example.com", 443, "https", "/api", true, false},
        // A host, a colon and a port without "//" has no host: the public endpoint.
        {"localhost:1234", true, "api.openai.com", 443, "https", "/v1", true, false},
        {"no url at all", true, "api.openai.com", 443, "https", "/v1", true, false},
        // The key never travels unencrypted to another computer.
        {"http://192.168.1.20:8080/v1", true, "192.168.1.20", 8080, "http", "/v1", true, true},
        {"http://192.168.1.20:8080/v1", false, "192.168.1.20", 8080, "http", "/v1", false, false},
        {"http://[::1]:9000", true, "::1", 9000, "http", "", true, false},
    };
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.url);
        const auto configuration = SmartSnippetsAIController::clientConfiguration(
            QString::fromLatin1(c.url), c.withKey ? std::optional<QString>(QStringLiteral("sk")) : std::nullopt);
        EXPECT_EQ(configuration.host, QString::fromLatin1(c.host));
        EXPECT_EQ(configuration.port, c.port);
        EXPECT_EQ(configuration.scheme, QString::fromLatin1(c.scheme));
        EXPECT_EQ(configuration.basePath, QString::fromLatin1(c.basePath));
        // A token counts only if it is present and non-empty, so a keyless row passes with either
        // nullopt or an empty string.
        EXPECT_EQ(configuration.token.has_value() && !configuration.token->isEmpty(), c.token);
        EXPECT_EQ(!configuration.refusal.isEmpty(), c.refused);
        // Every row, public or custom, gets a 60-second timeout.
        EXPECT_EQ(configuration.timeoutSeconds, 60);
    }
}

// The refusal from clientConfiguration surfaces through generate as a failed answer whose text
// says the link is not encrypted.
TEST_F(SmartSnippetsAIControllerTest, AKeyForAnUnencryptedRemoteServerIsNeverSent)
{
    storeKey(QStringLiteral("sk-secret"));
    standard().setValue(QStringLiteral("CustomOpenAIURL"), QStringLiteral("http://example.invalid/v1"));

    const Answer answer = generate(QStringLiteral("hi"));

    EXPECT_EQ(answer.failure, FailureKind::failed);
    EXPECT_TRUE(answer.error.contains(QStringLiteral("not encrypted")));
}

// With no custom URL set, the keyring error stops generation, and its text becomes the answer's
// error unchanged.
TEST_F(SmartSnippetsAIControllerTest, AnUnavailableKeyringSendsNothingToThePublicService)
{
    secrets->unavailable = QStringLiteral("The keyring is locked.");

    const Answer answer = generate(QStringLiteral("hi"));

    EXPECT_EQ(answer.failure, FailureKind::failed);
    EXPECT_EQ(answer.error, QStringLiteral("The keyring is locked."));
}

// ---- The model list ----

TEST(SmartSnippetsModelFilter, ThePublicEndpointOffersChatModelsOnly)
{
    // Only gpt-4o and GPT-4O-MINI pass the public filter, so the gpt check ignores case. The audio
    // and image variants, chatgpt-4o-latest, o3 and the embedding model are all left out.
    const QStringList listed{QStringLiteral("gpt-4o"),
                             QStringLiteral("gpt-4o-audio-preview"),
                             QStringLiteral("chatgpt-4o-latest"),
                             QStringLiteral("gpt-image-1"),
                             QStringLiteral("o3"),
                             QStringLiteral("text-embedding-3-small"),
                             QStringLiteral("GPT-4O-MINI")};
    EXPECT_EQ(SmartSnippetsAIController::offeredModels(listed, true),
              (QStringList{QStringLiteral("gpt-4o"), QStringLiteral("GPT-4O-MINI")}));
    // The user's own server offers what it lists.
    EXPECT_EQ(SmartSnippetsAIController::offeredModels(listed, false), listed);
}

// A refresh against a custom server sends an authorized GET to /v1/models and offers every listed
// id unfiltered. It also rewrites the stored model when that model is missing from the list.
TEST_F(SmartSnippetsAIControllerTest, ACustomServersModelsAreAllOfferedAndTheChoiceKeptValid)
{
    storeKey(QStringLiteral("sk-test"));
    useServer();
    standard().setValue(QStringLiteral("SmartSnippetsOpenAIModel"), QStringLiteral("gpt-4o"));
    server.setReply("/v1/models", {200, modelList({QStringLiteral("llama-3.1-8b"), QStringLiteral("qwen2.5")})});
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    QSignalSpy changed(&controller, &SmartSnippetsAIController::availableOpenAIModelsChanged);

    controller.refreshAvailableModels();
    // Waits up to 5 s for the change signal, which the refresh emits from its asynchronous reply.
    ASSERT_TRUE(changed.wait(5000));

    EXPECT_EQ(controller.availableOpenAIModels(),
              (QStringList{QStringLiteral("llama-3.1-8b"), QStringLiteral("qwen2.5")}));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.first().method, "GET");
    EXPECT_EQ(server.requests.first().path, "/v1/models");
    EXPECT_EQ(server.requests.first().headers.value("authorization"), "Bearer sk-test");
    // Neither the stored model nor the default is listed: the first one is taken.
    EXPECT_EQ(standard().stringValue(QStringLiteral("SmartSnippetsOpenAIModel")), QStringLiteral("llama-3.1-8b"));
}

// The first refresh's reply is held. The second refresh, answered at once, sets new-model, and the
// first reply must not overwrite it after it is released.
TEST_F(SmartSnippetsAIControllerTest, AnOlderRefreshThatAnswersLateIsIgnored)
{
    useServer();
    server.setReply("/v1/models", {200, modelList({QStringLiteral("old-model")}), true});
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    controller.refreshAvailableModels();
    ASSERT_TRUE(waitUntil([this] { return server.requests.size() == 1; }));

    server.setReply("/v1/models", {200, modelList({QStringLiteral("new-model")})});
    QSignalSpy changed(&controller, &SmartSnippetsAIController::availableOpenAIModelsChanged);
    controller.refreshAvailableModels();
    ASSERT_TRUE(changed.wait(5000));
    server.answerHeld();
    // Nothing tells that the stale answer was dropped: a short bounded wait
    // gives it the chance to overwrite the newer list.
    QTest::qWait(100);

    EXPECT_EQ(controller.availableOpenAIModels(), QStringList{QStringLiteral("new-model")});
}

// An unlisted choice is replaced by gpt-5-mini because that default is listed, even though gpt-4o
// comes first. Compare the custom-server test, where the first entry wins only because the default
// is absent. An empty list removes the key entirely.
TEST_F(SmartSnippetsAIControllerTest, ValidationOfTheStoredModel)
{
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    const QString key = QStringLiteral("SmartSnippetsOpenAIModel");

    controller.setAvailableOpenAIModels({QStringLiteral("gpt-4o"), QStringLiteral("gpt-5-mini")});
    standard().setValue(key, QStringLiteral("gpt-4o"));
    controller.validateSelectedModel();
    EXPECT_EQ(standard().stringValue(key), QStringLiteral("gpt-4o"));

    standard().setValue(key, QStringLiteral("gpt-3"));
    controller.validateSelectedModel();
    EXPECT_EQ(standard().stringValue(key), QStringLiteral("gpt-5-mini"));

    controller.setAvailableOpenAIModels({});
    controller.validateSelectedModel();
    EXPECT_FALSE(standard().contains(key));
}

// A 500 from /v1/models must leave the list set just before the refresh untouched.
TEST_F(SmartSnippetsAIControllerTest, AFailedRefreshKeepsTheList)
{
    useServer();
    server.setReply("/v1/models", {500, R"({"error":{"message":"overloaded"}})"});
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    controller.setAvailableOpenAIModels({QStringLiteral("gpt-4o")});
    controller.refreshAvailableModels();
    ASSERT_TRUE(waitUntil([this] { return server.requests.size() == 1; }));
    // A failed refresh changes nothing observable: a short bounded wait lets
    // its answer arrive before the list is checked.
    QTest::qWait(50);
    EXPECT_EQ(controller.availableOpenAIModels(), QStringList{QStringLiteral("gpt-4o")});
}

} // namespace
