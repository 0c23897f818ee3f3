/*
 * Tests ApiKeyStore against an in-memory FakeSecretStore installed in ServiceRegistry, whose items
 * the tests read and seed directly. Each test configures the shared store with an access group
 * before use and resets it afterwards, so no configuration carries over between tests. Covered are
 * replacing on save, reads matching account and group, deleting a missing item, undecodable
 * values, an unavailable or absent store, and use before configuration.
 */
#include "keychain/ApiKeyStore.h"

#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeSecretStore.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>

namespace {

const QString kAccount = QStringLiteral("OpenAIAPIKey");
const QString kService = QStringLiteral("Zorvan Scrivel OpenAI Key");
const QString kGroup = QStringLiteral("Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel");

class ApiKeyStoreTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ServiceRegistry::install<SecretStore>(secrets);
        // The fake is installed first, and the shared store is configured with kGroup, which every
        // saved item must carry.
        ApiKeyStore::initializeShared(kGroup, QStringLiteral("com.halvorn-software.Zorvan-Scrivel"));
    }
    void TearDown() override
    {
        // Resetting returns the shared store to its unconfigured state for the next test.
        ApiKeyStore::resetForTesting();
        IsolatedTest::TearDown();
    }
    static ApiKeyStore &keychain() { return ApiKeyStore::shared(); }

    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
};

TEST_F(ApiKeyStoreTest, SavingTwiceKeepsOneItemWithTheSecondValue)
{
    EXPECT_TRUE(keychain().saveKey(QStringLiteral("sk-first"), kAccount, kService));
    EXPECT_TRUE(keychain().saveKey(QStringLiteral("sk-second"), kAccount, kService));

    // A second save for the same account and service replaces the first item instead of adding
    // one.
    ASSERT_EQ(secrets->items.size(), 1);
    EXPECT_EQ(secrets->items.first().value, QByteArrayLiteral("sk-second"));
    EXPECT_EQ(secrets->items.first().attributes.accessGroup, kGroup);
    EXPECT_EQ(secrets->items.first().attributes.service, kService);
    EXPECT_EQ(keychain().getKey(kAccount), QStringLiteral("sk-second"));
}

TEST_F(ApiKeyStoreTest, ReadsByAccountAndGroupWhateverTheService)
{
    // The first seeded item differs only in service and the second only in access group; the read
    // takes the first, since reads match account and group but not service.
    secrets->items.append({{kAccount, QStringLiteral("another service"), kGroup}, QString(), "sk-other"});
    secrets->items.append({{kAccount, kService, QStringLiteral("another group")}, QString(), "sk-foreign"});
    EXPECT_EQ(keychain().getKey(kAccount), QStringLiteral("sk-other"));
    EXPECT_FALSE(keychain().getKey(QStringLiteral("nobody")));
}

TEST_F(ApiKeyStoreTest, DeletingAMissingItemAnswersFalseWithoutAFailure)
{
    QString failure;
    // A missing item is not a failure: the answer is false and the failure text stays empty.
    EXPECT_FALSE(keychain().deleteKey(kAccount, kService, &failure));
    EXPECT_TRUE(failure.isEmpty());

    ASSERT_TRUE(keychain().saveKey(QStringLiteral("sk"), kAccount, kService));
    EXPECT_TRUE(keychain().deleteKey(kAccount, kService));
    EXPECT_FALSE(keychain().getKey(kAccount));
}

TEST_F(ApiKeyStoreTest, AValueThatIsNotUtf8ReadsAsNone)
{
    // Stored bytes that are not valid UTF-8 give no key rather than a garbled string.
    secrets->items.append({{kAccount, kService, kGroup}, QString(), QByteArray("\xff\xfe\x80", 3)});
    EXPECT_FALSE(keychain().getKey(kAccount));
}

TEST_F(ApiKeyStoreTest, WithoutAUsableKeyringEveryCallFailsAndNothingIsWrittenElsewhere)
{
    secrets->unavailable = QStringLiteral("The keyring is locked.");
    QString failure;
    EXPECT_FALSE(keychain().saveKey(QStringLiteral("sk-precious"), kAccount, kService, &failure));
    EXPECT_EQ(failure, QStringLiteral("The keyring is locked."));
    // Cleared so the read's check cannot pass on the message left by the save.
    failure.clear();
    EXPECT_FALSE(keychain().getKey(kAccount, &failure));
    EXPECT_EQ(failure, QStringLiteral("The keyring is locked."));
    EXPECT_FALSE(keychain().deleteKey(kAccount, kService, &failure));

    // No plain-text fallback anywhere under the test's home.
    QDirIterator files(rootPath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Every file under the test's root must be readable for the search to mean anything.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("sk-precious")) << file.fileName().toStdString();
    }
}

TEST_F(ApiKeyStoreTest, NoStoreInstalledIsAFailureWithAMessage)
{
    ServiceRegistry::uninstall<SecretStore>();
    QString failure;
    EXPECT_FALSE(keychain().saveKey(QStringLiteral("sk"), kAccount, kService, &failure));
    EXPECT_FALSE(failure.isEmpty());
}

TEST(ApiKeyStoreConfiguration, UseBeforeConfigurationEndsTheProcess)
{
    ApiKeyStore::resetForTesting();
    // Both misuses abort the process: reading before configuration, and configuring with an empty
    // group.
    EXPECT_DEATH(ApiKeyStore::shared(), "not initialized");
    EXPECT_DEATH(ApiKeyStore::initializeShared(QString(), QStringLiteral("log")), "may not be empty");
}

} // namespace
