// Without a Secret Service (the test session has no bus at all): one clear
// sentence, and nothing is stored.

#include "platform/secrets/ModuleSecretStore.h"

#include <gtest/gtest.h>

namespace {

TEST(NoKeyringTest, EveryCallSaysThereIsNoKeyring)
{
    ModuleSecretStore store;
    const SecretKey key{QStringLiteral("sync"), QStringLiteral("db:5432"), QStringLiteral("ann")};
    const QString stored = store.store(key, QStringLiteral("x"), QStringLiteral("hunter2-xyz"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("No keyring is available"))) << qPrintable(stored);
    EXPECT_TRUE(stored.contains(QLatin1String("not stored")));
    EXPECT_FALSE(stored.contains(QLatin1String("hunter2")));
    const SecretStore::Lookup lookup = store.lookup(key);
    EXPECT_FALSE(lookup.secret.has_value());
    EXPECT_TRUE(lookup.error.startsWith(QLatin1String("No keyring is available")));
}

} // namespace
