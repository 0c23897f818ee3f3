/*
 * Shared fixture for the smart-snippet tests. SetUp resets settings, installs an in-memory secret
 * store, initializes the key store and resets the controller singletons. It then creates the AI
 * controller while smart snippets are still off, and only afterwards switches them on. storeKey
 * writes into that fake keyring, useServer points the custom URL at the loopback server, and
 * generate blocks up to 10 s for generateText's callback. TearDown undoes these steps in roughly
 * the opposite order.
 */
#pragma once

#include "keychain/ApiKeyStore.h"
#include "LoopbackServer.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeSecretStore.h"
#include "smart/JavaScriptController.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "smart/SmartSnippetsAIController.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QSignalSpy>

// Smart-snippet tests: a configured key store over an in-memory keyring,
// smart snippets switched on, and a loopback server as the custom service.
class SmartTest : public IsolatedTest
{
protected:
    // The same group is given to the key store in SetUp and written on each item that storeKey
    // adds.
    static constexpr auto kGroup = "Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel";

    void SetUp() override
    {
        IsolatedTest::SetUp();
        SettingsController::resetForTesting();
        ServiceRegistry::install<SecretStore>(secrets);
        ApiKeyStore::initializeShared(QString::fromLatin1(kGroup),
                                               QStringLiteral("com.halvorn-software.Zorvan-Scrivel"));
        resetSingletons();
        // Made while smart snippets are off, the controller asks no server for its models.
        SmartSnippetsAIController::shared();
        standard().setValue(QStringLiteral("EnableSmartSnippets"), true);
    }
    void TearDown() override
    {
        resetSingletons();
        ApiKeyStore::resetForTesting();
        SettingsController::resetForTesting();
        IsolatedTest::TearDown();
    }
    static void resetSingletons()
    {
        SmartSnippetProgressWindowController::resetForTesting();
        SmartSnippetsAIController::resetForTesting();
        JavaScriptController::resetForTesting();
    }

    static UserDefaults &standard() { return SettingsController::standardDefaults(); }

    void storeKey(const QString &key)
    {
        // Appends an item with its attributes, label and group, holding the key's UTF-8 bytes.
        // Earlier items stay, since nothing here removes them.
        secrets->items.append(
            {{QStringLiteral("OpenAIAPIKey"), QStringLiteral("Zorvan Scrivel OpenAI Key"), QString::fromLatin1(kGroup)},
             QStringLiteral("Zorvan Scrivel OpenAI Key"),
             key.toUtf8()});
    }
    // The loopback server is the custom service.
    void useServer() { standard().setValue(QStringLiteral("CustomOpenAIURL"), server.baseURL()); }

    static QByteArray chatAnswer(const QString &text) { return LoopbackServer::chatAnswer(text); }
    // Builds a models body: an object of type list whose data holds one entry per id, each with
    // object model, in the given order.
    static QByteArray modelList(const QStringList &ids)
    {
        QJsonArray data;
        for (const QString &id : ids)
            data.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("object"), QStringLiteral("model")}});
        return QJsonDocument(
                   QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}})
            .toJson();
    }

    // Generates and waits for the answer.
    SmartSnippetsAIController::Answer generate(const QString &prompt)
    {
        std::optional<SmartSnippetsAIController::Answer> answer;
        SmartSnippetsAIController::shared().generateText(prompt, [&answer](const auto &result) { answer = result; });
        // Uses a 10 s limit. On timeout the failure is recorded and value_or returns a default
        // Answer, so the caller's checks fail instead of reading an empty optional.
        EXPECT_TRUE(waitUntil([&answer] { return answer.has_value(); }, 10000));
        return answer.value_or(SmartSnippetsAIController::Answer{});
    }

    // Shared with the service registry in SetUp, so tests can add items or mark the store
    // unavailable after installation.
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    LoopbackServer server;
};
