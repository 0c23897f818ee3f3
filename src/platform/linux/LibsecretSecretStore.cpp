/*
 * Maps the store's four calls onto libsecret's synchronous password functions under one fixed
 * schema. Each call builds an AttributeTable from the attributes and passes it with the schema.
 * Any GError becomes a Status through `statusOf`, which tells an absent or locked keyring from
 * other failures. Values go in and out in binary form, and a missing item answers notFound rather
 * than an error.
 */
#include "platform/linux/LibsecretSecretStore.h"

#include <QCoreApplication>

#include <array>

// libsecret's headers use GLib's "signals" member names, which Qt's keyword
// macros would rewrite; this project builds with QT_NO_KEYWORDS.
#include <libsecret/secret.h>

namespace {

// Built once, with every call sharing its address. The attribute list ends with a null name, and
// no flags are set, so items are matched under this schema's name.
const SecretSchema *schema()
{
    static const SecretSchema keySchema = {
        "com.halvorn-software.Zorvan-Scrivel.Key",
        SECRET_SCHEMA_NONE,
        {
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"accessGroup", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &keySchema;
}

// The attributes as libsecret takes them; the strings live in `storage`.
struct AttributeTable {
    // The strings are kept in `storage` because the hash table holds pointers into them, not
    // copies. Owning both in one object keeps the strings alive as long as the table.
    explicit AttributeTable(const SecretStore::Attributes &attributes)
    {
        // A missing service becomes an empty string in storage but is left out of the table below.
        storage = {attributes.account.toUtf8(), attributes.service.value_or(QString()).toUtf8(),
                   attributes.accessGroup.toUtf8()};
        // Created without destroy functions, so the unref frees only the table and never the
        // storage strings.
        table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char *>("account"), storage[0].data());
        // Leaving the service out lets lookups, searches and clears match items of any service.
        if (attributes.service)
            g_hash_table_insert(table, const_cast<char *>("service"), storage[1].data());
        g_hash_table_insert(table, const_cast<char *>("accessGroup"), storage[2].data());
    }
    ~AttributeTable() { g_hash_table_unref(table); }
    // Copying is deleted because two copies would unref one table.
    AttributeTable(const AttributeTable &) = delete;
    AttributeTable &operator=(const AttributeTable &) = delete;

    std::array<QByteArray, 3> storage;
    GHashTable *table = nullptr;
};

// Looks up translations under the SecretStore context.
QString tr(const char *text)
{
    return QCoreApplication::translate("SecretStore", text);
}

// A GError in words, and whether it means that no usable keyring is there.
SecretStore::Status statusOf(GError *error)
{
    SecretStore::Status status;
    const QString message = QString::fromUtf8(error->message);
    // D-Bus and I/O error domains, or any message that mentions "locked", count as unavailable;
    // every other error counts as failed.
    const bool serviceMissing = error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR
        || message.contains(QLatin1String("locked"), Qt::CaseInsensitive);
    status.code = serviceMissing ? SecretStore::Status::Code::unavailable : SecretStore::Status::Code::failed;
    status.detail = serviceMissing
        ? tr("The desktop's keyring (Secret Service) is not available or is locked: %1").arg(message)
        : tr("The desktop's keyring reported an error: %1").arg(message);
    // The error is freed here, so callers must not touch it after passing it in.
    g_error_free(error);
    return status;
}

} // namespace

SecretStore::Status LibsecretSecretStore::lookup(const Attributes &attributes, QByteArray &value)
{
    const AttributeTable table(attributes);
    GError *error = nullptr;
    // The binary form: a value that is not valid text still comes back as it is.
    SecretValue *secret = secret_password_lookupv_binary_sync(schema(), table.table, nullptr, &error);
    // The error is checked before the result, because a failed call also answers null.
    if (error)
        return statusOf(error);
    // Null without an error means no item matched.
    if (!secret)
        return {Status::Code::notFound, {}};
    gsize length = 0;
    const gchar *data = secret_value_get(secret, &length);
    // Copied out before the secret is released, since `data` belongs to it.
    value = QByteArray(data, static_cast<qsizetype>(length));
    secret_value_unref(secret);
    return {};
}

SecretStore::Status LibsecretSecretStore::contains(const Attributes &attributes)
{
    const AttributeTable table(attributes);
    GError *error = nullptr;
    // Asks for every match but uses only whether the list is empty; the items are freed right
    // after.
    GList *items = secret_password_searchv_sync(schema(), table.table, SECRET_SEARCH_ALL, nullptr, &error);
    if (error)
        return statusOf(error);
    const bool found = items != nullptr;
    g_list_free_full(items, g_object_unref);
    return found ? Status{} : Status{Status::Code::notFound, {}};
}

SecretStore::Status LibsecretSecretStore::store(const Attributes &attributes, const QString &label,
                                                const QByteArray &value)
{
    const AttributeTable table(attributes);
    SecretValue *secret = secret_value_new(value.constData(), value.size(), "text/plain");
    GError *error = nullptr;
    // The label's UTF-8 bytes are kept in a named local so they outlive the call.
    const QByteArray labelText = label.toUtf8();
    // The default collection: the login keyring that the session unlocks.
    const gboolean stored = secret_password_storev_binary_sync(schema(), table.table, SECRET_COLLECTION_DEFAULT,
                                                               labelText.constData(), secret, nullptr, &error);
    // Released before the error check, so it is freed on every return path.
    secret_value_unref(secret);
    if (error)
        return statusOf(error);
    // A false answer without an error becomes failed, with a message of its own.
    if (!stored)
        return {Status::Code::failed, tr("The desktop's keyring did not store the key.")};
    return {};
}

SecretStore::Status LibsecretSecretStore::remove(const Attributes &attributes)
{
    const AttributeTable table(attributes);
    GError *error = nullptr;
    // Clears every matching item; false without an error means none matched.
    const gboolean removed = secret_password_clearv_sync(schema(), table.table, nullptr, &error);
    if (error)
        return statusOf(error);
    return removed ? Status{} : Status{Status::Code::notFound, {}};
}
