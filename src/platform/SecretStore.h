#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The desktop's store of secrets (the Secret Service on Linux): small
// secret values kept under a few attributes. An item is named by its
// account, its service label and its access group; a lookup may leave the
// service out and then matches any service.
class SecretStore
{
public:
    struct Attributes {
        QString account;
        std::optional<QString> service;
        QString accessGroup;
    };

    struct Status {
        enum class Code {
            success,
            notFound,
            // No Secret Service runs, or the keyring is locked and stayed so.
            unavailable,
            failed,
        };
        Code code = Code::success;
        // What went wrong, in words for the user; empty on success.
        QString detail;

        bool ok() const { return code == Code::success; }
    };

    virtual ~SecretStore() = default;

    // The value of the first item that matches, or a status that says why none came back.
    virtual Status lookup(const Attributes &attributes, QByteArray &value) = 0;
    // Whether an item with exactly these attributes exists.
    virtual Status contains(const Attributes &attributes) = 0;
    // Adds the item, or replaces the value of the one with these attributes.
    virtual Status store(const Attributes &attributes, const QString &label, const QByteArray &value) = 0;
    // Removes every item with these attributes; notFound when there was none.
    virtual Status remove(const Attributes &attributes) = 0;
};
