/*
 * Passwords are read, written and deleted in the user's keyring through libsecret's blocking
 * calls. The methods share one pattern: the key becomes UTF-8 attributes under a common schema,
 * and a GError is turned into a sentence by describe() and then freed. store() and remove() return
 * that sentence, empty on success, while lookup() puts it beside the secret in its result.
 */
#include "platform/secrets/LibsecretStore.h"

#include <libsecret/secret.h>

namespace {

const SecretSchema* passwordSchema()
{
    // The attribute names must match those passed in the calls below, and the null name ends the
    // list. With SECRET_SCHEMA_NONE the schema's name is matched as well, so items under another
    // schema are not found even if their attributes are equal.
    static const SecretSchema schema = {LibsecretStore::schemaName,
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Owns the UTF-8 bytes whose raw pointers go to libsecret, so it must live until the call returns.
struct Utf8Key {
    QByteArray service, server, user;
    explicit Utf8Key(const SecretKey& key)
        : service(key.service.toUtf8()), server(key.server.toUtf8()), user(key.user.toUtf8())
    {}
};

// The keyring's own words, without the secret (its messages never hold it).
QString describe(GError* error, const char* what)
{
    const QString reason = error ? QString::fromUtf8(error->message) : QString();
    // Errors from D-Bus or GIO mean the service could not be reached; other domains are taken as
    // its refusal.
    if (error && (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR))
        return QStringLiteral("No keyring is available (%1); the password was not %2.")
            .arg(reason, QLatin1String(what));
    return QStringLiteral("The keyring refused: %1; the password was not %2.")
        .arg(reason, QLatin1String(what));
}

} // namespace

SecretStore::Lookup LibsecretStore::lookup(const SecretKey& key)
{
    const Utf8Key utf8(key);
    GError* error = nullptr;
    // The attributes are a variadic list of name and value pairs, and the final nullptr ends it.
    gchar* password = secret_password_lookup_sync(
        passwordSchema(), nullptr, &error, "service", utf8.service.constData(), "server",
        utf8.server.constData(), "user", utf8.user.constData(), nullptr);
    Lookup result;
    if (error) {
        result.error = describe(error, "read");
        g_error_free(error);
        return result;
    }
    // Null without an error means no item matched. That is not a failure, so the error stays
    // unset.
    if (password) {
        result.secret = QString::fromUtf8(password);
        // Unlike g_free(), this clears the memory before releasing it.
        secret_password_free(password);
    }
    return result;
}

QString LibsecretStore::store(const SecretKey& key, const QString& label, const QString& secret)
{
    const Utf8Key utf8(key);
    QByteArray value = secret.toUtf8();
    GError* error = nullptr;
    // An item with the same attributes is replaced, so storing again changes the password; the
    // label is only for display and takes no part in the match.
    const gboolean stored = secret_password_store_sync(
        passwordSchema(), SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(), value.constData(),
        nullptr, &error, "service", utf8.service.constData(), "server", utf8.server.constData(),
        "user", utf8.user.constData(), nullptr);
    // Wipes the UTF-8 copy, which has to wait until the call is done with it. The caller's string
    // is not touched.
    value.fill('\0');
    QString failure;
    if (error) {
        failure = describe(error, "stored");
        g_error_free(error);
    } else if (!stored) {
        // Covers a false result that comes without a GError, which would otherwise look like
        // success.
        failure = QStringLiteral("The keyring did not store the password.");
    }
    return failure;
}

QString LibsecretStore::remove(const SecretKey& key)
{
    const Utf8Key utf8(key);
    GError* error = nullptr;
    // The returned flag is left aside: false without an error means nothing matched, so removing
    // an absent password succeeds.
    secret_password_clear_sync(passwordSchema(), nullptr, &error, "service",
                               utf8.service.constData(), "server", utf8.server.constData(), "user",
                               utf8.user.constData(), nullptr);
    QString failure;
    if (error) {
        failure = describe(error, "removed");
        g_error_free(error);
    }
    return failure;
}
