#pragma once

#include "platform/SecretStore.h"

// The Secret Service of the desktop (gnome-keyring, KWallet) through
// libsecret. Items carry the attributes "account", "service" and
// "accessGroup" under the application's own schema. Calls are synchronous;
// an item in a locked keyring may make the service ask the user to unlock it.
class LibsecretSecretStore : public SecretStore
{
public:
    Status lookup(const Attributes &attributes, QByteArray &value) override;
    Status contains(const Attributes &attributes) override;
    Status store(const Attributes &attributes, const QString &label, const QByteArray &value) override;
    Status remove(const Attributes &attributes) override;
};
