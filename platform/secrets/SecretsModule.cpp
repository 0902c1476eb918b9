// The secrets module's entry point (see BackendModule).

#include "platform/secrets/LibsecretStore.h"

extern "C" __attribute__((visibility("default"))) SecretStore* tessarine_make_secret_store()
{
    return new LibsecretStore();
}
