/*
 * Stores, reads and deletes keyring items through the SecretStore service from the service
 * registry; each item is identified by account, service and the instance's keychain group. A
 * single instance lives in a function-local slot that initializeShared fills and resetForTesting
 * empties. Each operation reports failure by its return value and, when a pointer is passed, a
 * message in failure. Separate log codes tell searching, adding, updating and deleting apart.
 */
#include "keychain/ApiKeyStore.h"

#include "platform/Log.h"
#include "platform/SecretStore.h"
#include "platform/ServiceRegistry.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

std::unique_ptr<ApiKeyStore> &slot()
{
    // Starts empty on first use; initializeShared replaces any earlier instance, so references
    // taken from shared() before a re-initialisation dangle.
    static std::unique_ptr<ApiKeyStore> instance;
    return instance;
}

SecretStore::Status noStore()
{
    return {SecretStore::Status::Code::unavailable,
            QCoreApplication::translate("ApiKeyStore", "No keyring service is available on this desktop.")};
}

void tell(QString *failure, const QString &text)
{
    // A null failure pointer means the caller wants no message.
    if (failure)
        *failure = text;
}

} // namespace

ApiKeyStore::ApiKeyStore(QString keychainGroup, QString loggingSubsystem)
    : m_keychainGroup(std::move(keychainGroup))
    , m_loggingSubsystem(std::move(loggingSubsystem))
{
}

void ApiKeyStore::initializeShared(const QString &keychainGroup, const QString &loggingSubsystem)
{
    if (keychainGroup.isEmpty() || loggingSubsystem.isEmpty())
        qFatal("keychainGroup and loggingSubsystem may not be empty strings.");
    slot().reset(new ApiKeyStore(keychainGroup, loggingSubsystem));
}

ApiKeyStore &ApiKeyStore::shared()
{
    if (!slot())
        qFatal("ApiKeyStore::shared not initialized! Call initializeShared(...) first.");
    return *slot();
}

bool ApiKeyStore::isInitialized()
{
    return slot() != nullptr;
}

void ApiKeyStore::resetForTesting()
{
    slot().reset();
}

bool ApiKeyStore::saveKey(const QString &value, const QString &key, const QString &service, QString *failure)
{
    SecretStore *store = ServiceRegistry::get<SecretStore>();
    if (!store) {
        Log::error("kcN0Stor", QStringLiteral("Error adding key to keychain: %1").arg(noStore().detail));
        tell(failure, noStore().detail);
        return false;
    }
    const SecretStore::Attributes attributes{key, service, m_keychainGroup};
    const SecretStore::Status found = store->contains(attributes);
    // A missing item is the normal case for a first save; any other search error stops before
    // anything is written.
    if (!found.ok() && found.code != SecretStore::Status::Code::notFound) {
        Log::error("kcS3arch", QStringLiteral("Error searching for key in keychain: %1").arg(found.detail));
        tell(failure, found.detail);
        return false;
    }
    const SecretStore::Status written = store->store(attributes, service, value.toUtf8());
    if (written.ok())
        return true;
    // The earlier search only picks the log line: if the item was found, an existing item was
    // being updated.
    if (found.ok())
        Log::error("kcUpd4te", QStringLiteral("Error updating key in keychain: %1").arg(written.detail));
    else
        Log::error("kcAdd1ng", QStringLiteral("Error adding key to keychain: %1").arg(written.detail));
    tell(failure, written.detail);
    return false;
}

std::optional<QString> ApiKeyStore::getKey(const QString &key, QString *failure)
{
    SecretStore *store = ServiceRegistry::get<SecretStore>();
    QByteArray data;
    // No service is given, so the lookup uses the account and group alone.
    const SecretStore::Status status = store ? store->lookup({key, std::nullopt, m_keychainGroup}, data) : noStore();
    if (!status.ok()) {
        tell(failure, status.detail);
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    // Bytes that are not valid UTF-8 give none without a failure message.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool ApiKeyStore::deleteKey(const QString &key, const QString &service, QString *failure)
{
    SecretStore *store = ServiceRegistry::get<SecretStore>();
    const SecretStore::Status status = store ? store->remove({key, service, m_keychainGroup}) : noStore();
    if (status.ok()) {
        Log::debug(QStringLiteral("Key successfully deleted from keychain"));
        return true;
    }
    // A missing item is logged but leaves failure untouched.
    if (status.code == SecretStore::Status::Code::notFound) {
        Log::error("kcN0tFnd", QStringLiteral("Deleting key failed because the key was not found in keychain"));
        return false;
    }
    Log::error("kcD3lete", QStringLiteral("Error deleting key from keychain: %1").arg(status.detail));
    tell(failure, status.detail);
    return false;
}
