#pragma once

#include "platform/modules/ModuleObject.h"
#include "platform/secrets/SecretStore.h"

// The program's keyring: the Secret Service through libsecret, in the
// secrets module, which is loaded at the first call (libsecret brings GIO and
// its libraries, and most sessions never ask the keyring). Without the module
// every call fails with its reason. Thread-safe, as the store it uses.
class ModuleSecretStore : public SecretStore {
public:
    Lookup lookup(const SecretKey& key) override;
    QString store(const SecretKey& key, const QString& label, const QString& secret) override;
    QString remove(const SecretKey& key) override;

private:
    // The sentence a call gives when the module can't be used.
    QString unavailable(const char* what);

    ModuleObject<SecretStore> m_keyring{"secrets", "tessarine_make_secret_store"};
};
