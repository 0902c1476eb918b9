/*
 * Each call asks the module holder for the keyring and passes the request on unchanged. If there
 * is none, the caller gets a sentence in the place where the keyring's own errors would be, so
 * both kinds are handled alike.
 */
#include "platform/secrets/ModuleSecretStore.h"

SecretStore::Lookup ModuleSecretStore::lookup(const SecretKey& key)
{
    if (SecretStore* keyring = m_keyring.get())
        return keyring->lookup(key);
    Lookup failed;
    failed.error = unavailable("read");
    return failed;
}

QString ModuleSecretStore::store(const SecretKey& key, const QString& label, const QString& secret)
{
    if (SecretStore* keyring = m_keyring.get())
        return keyring->store(key, label, secret);
    return unavailable("stored");
}

QString ModuleSecretStore::remove(const SecretKey& key)
{
    if (SecretStore* keyring = m_keyring.get())
        return keyring->remove(key);
    return unavailable("removed");
}

QString ModuleSecretStore::unavailable(const char* what)
{
    // The argument completes the sentence: "read" ends it with "the password was not read."
    return QStringLiteral("No keyring is available: %1; the password was not %2.")
        .arg(m_keyring.problem(), QLatin1String(what));
}
