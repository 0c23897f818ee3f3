/*
 * Keeps secrets in the `items` list. An item matches on account and access group, and on service
 * only when the query names one. Each call fails first when `unavailable` is set. `store` and
 * `remove` count their attempts in `writes`.
 */
#include "platform/fake/FakeSecretStore.h"

bool FakeSecretStore::matches(const Item &item, const Attributes &attributes)
{
    // A query without a service matches items of any service, so `lookup` answers the first such
    // item in list order.
    return item.attributes.account == attributes.account && item.attributes.accessGroup == attributes.accessGroup
        && (!attributes.service || item.attributes.service == attributes.service);
}

SecretStore::Status FakeSecretStore::lookup(const Attributes &attributes, QByteArray &value)
{
    if (!unavailable.isEmpty())
        return {Status::Code::unavailable, unavailable};
    for (const Item &item : std::as_const(items)) {
        if (matches(item, attributes)) {
            value = item.value;
            return {};
        }
    }
    return {Status::Code::notFound, {}};
}

SecretStore::Status FakeSecretStore::contains(const Attributes &attributes)
{
    QByteArray ignored;
    return lookup(attributes, ignored);
}

SecretStore::Status FakeSecretStore::store(const Attributes &attributes, const QString &label, const QByteArray &value)
{
    if (!unavailable.isEmpty())
        return {Status::Code::unavailable, unavailable};
    // Counted whether the store updates an existing item or appends a new one.
    ++writes;
    // Only the first matching item is updated; with no match, a new item is appended.
    for (Item &item : items) {
        if (matches(item, attributes)) {
            item.value = value;
            item.label = label;
            return {};
        }
    }
    items.append(Item{attributes, label, value});
    return {};
}

SecretStore::Status FakeSecretStore::remove(const Attributes &attributes)
{
    if (!unavailable.isEmpty())
        return {Status::Code::unavailable, unavailable};
    ++writes;
    // Removes every matching item, so a query without a service drops the account's items for all
    // services; with none removed it answers notFound.
    const qsizetype removed = items.removeIf([&attributes](const Item &item) { return matches(item, attributes); });
    return removed > 0 ? Status{} : Status{Status::Code::notFound, {}};
}
