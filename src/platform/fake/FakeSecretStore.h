#pragma once

#include "platform/SecretStore.h"

#include <QList>

// An in-memory secret store with the matching rules of the real one; a test
// makes it unavailable (a missing or locked keyring) with `unavailable`.
class FakeSecretStore : public SecretStore
{
public:
    struct Item {
        Attributes attributes;
        QString label;
        QByteArray value;
    };

    Status lookup(const Attributes &attributes, QByteArray &value) override;
    Status contains(const Attributes &attributes) override;
    Status store(const Attributes &attributes, const QString &label, const QByteArray &value) override;
    Status remove(const Attributes &attributes) override;

    QList<Item> items;
    // When set, every call fails with it, as without a usable keyring.
    QString unavailable;
    int writes = 0;

private:
    static bool matches(const Item &item, const Attributes &attributes);
};
