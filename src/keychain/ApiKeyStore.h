#pragma once

#include <QString>

#include <memory>
#include <optional>

// Keeps short secret strings, in practice the user's language-model API key,
// in the desktop's keyring (the SecretStore service) under an account, a
// service label and the application's access group. Never falls back to
// storing a secret anywhere else: without a usable keyring the operations
// fail and say why.
//
// One configured instance per process: `initializeShared` runs during the
// launch set-up, before anything reads a key.
class ApiKeyStore
{
public:
    static void initializeShared(const QString &keychainGroup, const QString &loggingSubsystem);
    // The configured instance; using it before `initializeShared` is a programming error and ends the process.
    static ApiKeyStore &shared();
    static bool isInitialized();
    static void resetForTesting();

    QString keychainGroup() const { return m_keychainGroup; }

    // Adds the item of account `key` and service `service`, or replaces its
    // value; true on success. `failure`, when given, receives what went wrong.
    bool saveKey(const QString &value, const QString &key, const QString &service, QString *failure = nullptr);
    // The value of account `key` whatever its service, or none (no item, a
    // value that is not UTF-8 text, or no usable keyring, told in `failure`).
    std::optional<QString> getKey(const QString &key, QString *failure = nullptr);
    // Removes the item; true when one was removed.
    bool deleteKey(const QString &key, const QString &service, QString *failure = nullptr);

private:
    ApiKeyStore(QString keychainGroup, QString loggingSubsystem);

    const QString m_keychainGroup;
    const QString m_loggingSubsystem;
};
