// The client's limits against servers that never finish or never stop:
// every request ends in its time, and an answer is never larger than a
// snippet can sensibly be.
#include "smart/OpenAIClient.h"

#include "LoopbackServer.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

class OpenAIClientTest : public IsolatedTest
{
protected:
    OpenAIClient::Configuration configuration(int timeoutSeconds)
    {
        OpenAIClient::Configuration configuration;
        configuration.host = QStringLiteral("127.0.0.1");
        configuration.port = server.serverPort();
        configuration.scheme = QStringLiteral("http");
        configuration.timeoutSeconds = timeoutSeconds;
        return configuration;
    }

    // The chat answer, or none when none came within `waitMs`.
    std::optional<OpenAIClient::Result> chat(OpenAIClient &client, int waitMs)
    {
        std::optional<OpenAIClient::Result> result;
        client.chatCompletion(QStringLiteral("m"), {{QStringLiteral("user"), QStringLiteral("hi")}},
                              [&result](const OpenAIClient::Result &answer) { result = answer; });
        static_cast<void>(QTest::qWaitFor([&result] { return result.has_value(); }, waitMs));
        return result;
    }

    static QByteArray answerOf(qsizetype textLength)
    {
        return R"({"choices":[{"message":{"role":"assistant","content":")" + QByteArray(textLength, 'a') + R"("}}]})";
    }

    LoopbackServer server;
};

// A byte every 200 ms, for half a minute: the silence time-out never fires, the
// request's own time limit of two seconds does.
TEST_F(OpenAIClientTest, AServerThatTricklesIsStoppedAtTheRequestsTimeLimit)
{
    server.setReply("/v1/chat/completions", {200, answerOf(20), false, 200});
    OpenAIClient client(configuration(2));

    const std::optional<OpenAIClient::Result> result = chat(client, 6000);

    ASSERT_TRUE(result) << "still waiting for the trickling server";
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, QStringLiteral("The server took longer than 2 seconds to answer."));
}

TEST_F(OpenAIClientTest, AnAnswerLargerThanTheLimitFailsAndAnyBelowItIsTaken)
{
    const struct {
        const char *what;
        qsizetype textLength;
        bool taken;
    } cases[] = {
        {"a long answer", 100 * 1024, true},
        {"just below the limit", OpenAIClient::kMaximumAnswerBytes - 100, true},
        {"just above the limit", OpenAIClient::kMaximumAnswerBytes, false},
        {"20 MB", 20 * 1024 * 1024, false},
    };
    for (const auto &[what, textLength, taken] : cases) {
        server.setReply("/v1/chat/completions", {200, answerOf(textLength)});
        OpenAIClient client(configuration(60));

        const std::optional<OpenAIClient::Result> result = chat(client, 20000);

        ASSERT_TRUE(result) << what;
        EXPECT_EQ(result->ok, taken) << what;
        if (taken) {
            EXPECT_EQ(result->text.size(), textLength) << what;
        } else {
            EXPECT_TRUE(result->text.isEmpty()) << what;
            EXPECT_EQ(result->error, QStringLiteral("The server's answer is larger than 512 KB; it was not used."))
                << what;
        }
    }
}

// An answer that announces more than the limit is refused as soon as it says
// so, before any of it is read: the server sends its headers, and nothing more.
TEST_F(OpenAIClientTest, AnAnswerAnnouncedLargerThanTheLimitIsRefusedBeforeItsBody)
{
    server.setReply("/v1/chat/completions", {200, {}, false, 0, OpenAIClient::kMaximumAnswerBytes + 1});
    OpenAIClient client(configuration(60));

    const std::optional<OpenAIClient::Result> result = chat(client, 20000);

    ASSERT_TRUE(result) << "still waiting for the announced answer";
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, QStringLiteral("The server's answer is larger than 512 KB; it was not used."));
}

} // namespace
