// Smart and script snippets through the running application under a real X
// display: typed abbreviations in a target window become the language
// model's answer (from a loopback server) and the script's value.
#include "../LoopbackServer.h"
#include "e2e/ApplicationTest.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

class SmartSnippetEndToEndTest : public ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        UserDefaults &standard = SettingsController::standardDefaults();
        standard.setValue(QStringLiteral("EnableSmartSnippets"), true);
        standard.setValue(QStringLiteral("CustomOpenAIURL"), server.baseURL());
        server.setReply("/v1/chat/completions", {200, LoopbackServer::chatAnswer(QStringLiteral("Hello, Ola!"))});
        server.setReply("/v1/models", {200, R"({"data":[{"id":"local-model"}]})"});
        startKeyring();
    }
    void TearDown() override
    {
        keyring.kill();
        keyring.waitForFinished(3000);
        ApplicationTest::TearDown();
    }

    static void storeSnippet(const QString &abbreviation, const QString &text, SnippetType type, bool script)
    {
        ManagedObjectContext *context = PersistenceController::shared().context();
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->setType(type);
        snippet->setPlainTextForPlainType(text);
        snippet->setExecutesAsJavaScript(script);
        snippet->setAbbreviation(abbreviation);
    }

    // A keyring of this test's own on the session bus, so that the
    // application's key lookups never start one over the real home.
    void startKeyring()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), rootPath());
        keyring.setProcessEnvironment(environment);
        keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        keyring.write("pw");
        keyring.closeWriteChannel();
        ASSERT_TRUE(waitUntil([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                .value();
        })) << "no Secret Service came up";
    }

    qsizetype chatRequests() const
    {
        return std::count_if(server.requests.cbegin(), server.requests.cend(),
                             [](const auto &request) { return request.path == "/v1/chat/completions"; });
    }
    // How many answers and script values were not typed because the user had moved on.
    qsizetype textsNotTyped() const { return application.log().count(QStringLiteral("the answer was not typed")); }

    QProcess keyring;
    LoopbackServer server;
};

TEST_F(SmartSnippetEndToEndTest, SmartAndScriptSnippetsAreTypedAsTheirResults)
{
    storeSnippet(QStringLiteral("zai"), QStringLiteral("Greet Ola"), SnippetType::smart, false);
    storeSnippet(QStringLiteral("zjs"), QStringLiteral("[6 * 7, 'ok'].join(' ')"), SnippetType::code, true);
    ASSERT_TRUE(PersistenceController::shared().save());
    PersistenceController::resetForTesting();

    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zai ")));
    ASSERT_TRUE(waitUntil([this] { return target.fields[0].contains(QStringLiteral("Hello, Ola!")); }, 15000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    EXPECT_FALSE(target.fields[0].contains(QStringLiteral("zai")));
    const auto chat = std::find_if(server.requests.cbegin(), server.requests.cend(),
                                   [](const auto &request) { return request.path == "/v1/chat/completions"; });
    ASSERT_NE(chat, server.requests.cend());
    const QJsonArray messages = chat->json().value(QLatin1String("messages")).toArray();
    EXPECT_EQ(messages.at(1).toObject().value(QLatin1String("content")).toString(), QStringLiteral("Greet Ola"));
    // The insertion has ended once the user's clipboard is back.
    expectUserClipboardBack();

    ASSERT_TRUE(typeKeys(QStringLiteral("zjs ")));
    EXPECT_TRUE(waitUntil([this] { return target.fields[0].contains(QStringLiteral("42 ok")); }, 15000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    EXPECT_FALSE(target.fields[0].contains(QStringLiteral("zjs")));

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// A script's value comes within the time a plain snippet takes: the words
// the user typed on meanwhile follow it, as they follow a plain snippet.
TEST_F(SmartSnippetEndToEndTest, WordsTypedOnFollowAScriptValueThatComesAtOnce)
{
    storeSnippet(QStringLiteral("zjs"), QStringLiteral("'Sum ' + (6 * 7)"), SnippetType::code, true);
    ASSERT_TRUE(PersistenceController::shared().save());
    PersistenceController::resetForTesting();
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("x zjs end")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("x Sum 42 end"), 15000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    EXPECT_EQ(textsNotTyped(), 0);
    expectUserClipboardBack();

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// The answer takes the abbreviation's place, before the space that
// triggered it, however long it takes; a failure leaves the text as typed; an
// abbreviation typed while an answer is on its way is expanded at once, and
// the answer that comes later is typed nowhere.
TEST_F(SmartSnippetEndToEndTest, AnAnswerReplacesItsAbbreviationWhereItWasTypedOrNothingIs)
{
    storeSnippet(QStringLiteral("zai"), QStringLiteral("Greet Ola"), SnippetType::smart, false);
    storeSnippet(QStringLiteral("zpl"), QStringLiteral("plain words"), SnippetType::plainText, false);
    ASSERT_TRUE(PersistenceController::shared().save());
    PersistenceController::resetForTesting();
    launch();
    startTarget();
    const auto chatRequests = [this] {
        return std::count_if(server.requests.cbegin(), server.requests.cend(),
                             [](const auto &request) { return request.path == "/v1/chat/completions"; });
    };

    // Slower than the 2 s after which the user's keys are no longer held.
    server.setReply("/v1/chat/completions", {200, LoopbackServer::chatAnswer(QStringLiteral("world")), true});
    ASSERT_TRUE(typeKeys(QStringLiteral("zai ")));
    ASSERT_TRUE(waitUntil([&] { return chatRequests() == 1; }, 15000)) << application.log().toStdString();
    QTest::qWait(3000);
    EXPECT_EQ(target.fields[0], QStringLiteral("zai "));
    server.answerHeld();
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("world ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    expectUserClipboardBack();

    server.setReply("/v1/chat/completions", {401, R"({"error":{"message":"Incorrect API key provided."}})"});
    ASSERT_TRUE(typeKeys(QStringLiteral("zai ")));
    ASSERT_TRUE(application.waitForLine(QStringLiteral("ERROR #gdhjd"), 15000)) << application.log().toStdString();
    ASSERT_TRUE(activate(target));
    ASSERT_TRUE(typeKeys(QStringLiteral("x")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("world zai x")))
        << "target holds: " << target.fields[0].toStdString();

    server.setReply("/v1/chat/completions", {200, LoopbackServer::chatAnswer(QStringLiteral("late")), true});
    ASSERT_TRUE(typeKeys(QStringLiteral(" zai ")));
    ASSERT_TRUE(waitUntil([&] { return chatRequests() == 3; }, 15000)) << application.log().toStdString();
    ASSERT_TRUE(activate(target));
    ASSERT_TRUE(typeKeys(QStringLiteral("zpl ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("world zai x zai plain words ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    server.answerHeld();
    // Nothing tells that the late answer was thrown away: a bounded wait gives it the chance to be typed.
    QTest::qWait(1500);
    EXPECT_EQ(target.fields[0], QStringLiteral("world zai x zai plain words "));

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// Once the user types, clicks or goes to another window after an abbreviation
// whose answer or script value is on its way, that text is not typed: the
// user's text stays as they left it, in every field, and the log says so.
TEST_F(SmartSnippetEndToEndTest, TextOnItsWayIsNotTypedOnceTheUserMovedOn)
{
    storeSnippet(QStringLiteral("zai"), QStringLiteral("Greet Ola"), SnippetType::smart, false);
    ASSERT_TRUE(PersistenceController::shared().save());
    PersistenceController::resetForTesting();
    launch();
    startTarget();
    server.setReply("/v1/chat/completions", {200, LoopbackServer::chatAnswer(QStringLiteral("world")), true});

    // Typed on.
    ASSERT_TRUE(typeKeys(QStringLiteral("hello zai ")));
    ASSERT_TRUE(waitUntil([&] { return chatRequests() == 1; }, 15000)) << application.log().toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral("more")));
    ASSERT_TRUE(waitForFirstField(target, QStringLiteral("hello zai more")))
        << "target holds: " << target.fields[0].toStdString();
    server.answerHeld();
    ASSERT_TRUE(waitUntil([this] { return textsNotTyped() == 1; }, 15000)) << application.log().toStdString();
    EXPECT_EQ(target.fields[0], QStringLiteral("hello zai more"));

    // Clicked into another field and typed there. The target moves out of
    // the middle of the screen first, where the progress window shows.
    ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(target.windowId),
                         QStringLiteral("0"), QStringLiteral("0")}));
    ASSERT_TRUE(typeKeys(QStringLiteral(" zai ")));
    ASSERT_TRUE(waitUntil([&] { return chatRequests() == 2; }, 15000)) << application.log().toStdString();
    ASSERT_TRUE(clickInto(target, 1));
    ASSERT_TRUE(typeKeys(QStringLiteral("abcd")));
    ASSERT_TRUE(waitUntil([this] { return target.fields[1] == QStringLiteral("abcd"); }))
        << "second field holds: " << target.fields[1].toStdString();
    server.answerHeld();
    ASSERT_TRUE(waitUntil([this] { return textsNotTyped() == 2; }, 15000)) << application.log().toStdString();
    EXPECT_EQ(target.fields[0], QStringLiteral("hello zai more zai "));
    EXPECT_EQ(target.fields[1], QStringLiteral("abcd"));

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// A script's value larger than any snippet is refused as an answer that
// large is: the abbreviation stays as typed.
TEST_F(SmartSnippetEndToEndTest, AScriptValueLargerThanTheLimitIsNotTyped)
{
    storeSnippet(QStringLiteral("zbig"), QStringLiteral("'x'.repeat(1024 * 1024)"), SnippetType::code, true);
    storeSnippet(QStringLiteral("zjs"), QStringLiteral("'small'"), SnippetType::code, true);
    ASSERT_TRUE(PersistenceController::shared().save());
    PersistenceController::resetForTesting();
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zbig ")));
    ASSERT_TRUE(application.waitForLine(QStringLiteral("larger than 512 KB"), 15000)) << application.log().toStdString();
    // The next snippet goes in after it: nothing of the large value came before.
    ASSERT_TRUE(typeKeys(QStringLiteral("zjs ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("zbig small ")))
        << "target holds: " << target.fields[0].left(200).toStdString() << "\n"
        << application.log().toStdString();

    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
