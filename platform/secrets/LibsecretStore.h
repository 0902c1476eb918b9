#pragma once

#include "platform/secrets/SecretStore.h"

// The keyring through the Secret Service (GNOME Keyring, KWallet): items of
// the schema "com.corvalstone.Tessarine.Password" with the attributes
// "service", "server" and "user", in the default collection. It lives in the
// secrets module; the program reaches it through ModuleSecretStore.
class LibsecretStore : public SecretStore {
public:
    static constexpr const char* schemaName = "com.corvalstone.Tessarine.Password";

    Lookup lookup(const SecretKey& key) override;
    QString store(const SecretKey& key, const QString& label, const QString& secret) override;
    QString remove(const SecretKey& key) override;
};
