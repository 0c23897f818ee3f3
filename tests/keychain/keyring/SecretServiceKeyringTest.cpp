/*
 * Runs ApiKeyStore against the session's Secret Service through LibsecretSecretStore, checking
 * that a key is stored, replaced, read back with non-ASCII text, hidden from another access group,
 * and deleted. Each run uses a fresh random group, and TearDown deletes the key so a failing test
 * leaves nothing behind.
 */
#include "keychain/ApiKeyStore.h"
#include "platform/ServiceRegistry.h"
#include "platform/linux/LibsecretSecretStore.h"
#include "support/TestEnvironment.h"

#include <QUuid>

namespace {

// The key store against the session's real Secret Service (gnome-keyring,
// unlocked by the test runner).
class SecretServiceKeyringTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ServiceRegistry::install<SecretStore>(std::make_shared<LibsecretSecretStore>());
        // A group of its own, so nothing else in the keyring is touched.
        group = QStringLiteral("test.%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        ApiKeyStore::initializeShared(group, QStringLiteral("com.halvorn-software.Zorvan-Scrivel"));
    }
    void TearDown() override
    {
        // The delete's answer is ignored, since after a passing test the key is already gone.
        ApiKeyStore::shared().deleteKey(QStringLiteral("OpenAIAPIKey"),
                                                 QStringLiteral("Zorvan Scrivel OpenAI Key"));
        ApiKeyStore::resetForTesting();
        IsolatedTest::TearDown();
    }
    QString group;
};

TEST_F(SecretServiceKeyringTest, StoresReplacesReadsAndDeletesTheKey)
{
    ApiKeyStore &keychain = ApiKeyStore::shared();
    const QString account = QStringLiteral("OpenAIAPIKey");
    const QString service = QStringLiteral("Zorvan Scrivel OpenAI Key");
    QString failure;

    ASSERT_TRUE(keychain.saveKey(QStringLiteral("sk-first"), account, service, &failure)) << failure.toStdString();
    // The non-ASCII character checks that the value reads back unchanged.
    ASSERT_TRUE(keychain.saveKey(QStringLiteral("sk-second ü"), account, service, &failure)) << failure.toStdString();
    EXPECT_EQ(keychain.getKey(account, &failure), QStringLiteral("sk-second ü"));

    // Another group sees nothing of it.
    ApiKeyStore::initializeShared(group + QStringLiteral(".other"), QStringLiteral("log"));
    EXPECT_FALSE(ApiKeyStore::shared().getKey(account));
    // The shared store must point at the test's group again before deleting, or the delete would
    // look in the other group.
    ApiKeyStore::initializeShared(group, QStringLiteral("log"));

    EXPECT_TRUE(ApiKeyStore::shared().deleteKey(account, service));
    EXPECT_FALSE(ApiKeyStore::shared().getKey(account));
    // A second delete finds nothing and answers false.
    EXPECT_FALSE(ApiKeyStore::shared().deleteKey(account, service));
}

} // namespace
