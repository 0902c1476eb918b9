// The keyring on a real Secret Service: gnome-keyring-daemon, unlocked, on
// the test's own session bus.

#include "KeyringDaemon.h"

#include "platform/secrets/ModuleSecretStore.h"

#include <gtest/gtest.h>

namespace {

// One daemon serves both tests, so a secret outlives the test that stored it. The tests keep apart
// by using different keys.
class SecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        daemon = new KeyringDaemon;
        QString error;
        // The outcome is kept here and asserted in SetUp(), which gives each test the daemon's own
        // message when it did not start.
        started = daemon->start(&error);
        startError = error;
    }
    static void TearDownTestSuite()
    {
        delete daemon;
        daemon = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(started) << qPrintable(startError); }

    static inline KeyringDaemon* daemon = nullptr;
    static inline bool started = false;
    static inline QString startError;
    // Built anew for each test, after SetUpTestSuite() has run, so the daemon has been started by
    // then.
    ModuleSecretStore store;
};

TEST_F(SecretStoreTest, ASecretIsFoundByAllThreeAttributesOnly)
{
    const SecretKey sync{QStringLiteral("sync"), QStringLiteral("db.example:5432"),
                         QStringLiteral("ann")};
    const QString stored =
        store.store(sync, QStringLiteral("Tessarine sync"), QStringLiteral("pä55 wörd"));
    // An empty string means success; anything else is the message to show.
    ASSERT_TRUE(stored.isEmpty()) << qPrintable(stored);
    const SecretStore::Lookup found = store.lookup(sync);
    EXPECT_EQ(found.error, QString());
    // Text outside ASCII has to come back unchanged. A missing secret fails here too, as an empty
    // optional equals no string.
    EXPECT_EQ(found.secret, QStringLiteral("pä55 wörd"));

    // Any attribute that differs names another secret.
    const SecretKey others[] = {
        {QStringLiteral("share"), sync.server, sync.user},
        {sync.service, QStringLiteral("db.example:5433"), sync.user},
        {sync.service, sync.server, QStringLiteral("bob")},
    };
    for (const SecretKey& other : others) {
        const SecretStore::Lookup missing = store.lookup(other);
        // Finding nothing is an answer and not a failure: the error stays empty and the secret has
        // no value.
        EXPECT_EQ(missing.error, QString());
        EXPECT_FALSE(missing.secret.has_value())
            << qPrintable(other.service + other.server + other.user);
    }
}

TEST_F(SecretStoreTest, StoringAgainReplacesAndRemovingForgets)
{
    const SecretKey key{QStringLiteral("share-link"), QStringLiteral("files.example:443"),
                        QStringLiteral("ann")};
    const QString stored = store.store(key, QStringLiteral("link secret"), QStringLiteral("one"));
    ASSERT_TRUE(stored.isEmpty()) << qPrintable(stored);
    ASSERT_EQ(store.store(key, QStringLiteral("link secret"), QStringLiteral("two")), QString());
    // The second store under the same key overwrote "one" and left no error.
    EXPECT_EQ(store.lookup(key).secret, QStringLiteral("two"));
    EXPECT_EQ(store.remove(key), QString());
    EXPECT_FALSE(store.lookup(key).secret.has_value());
    // Removing what is not there is no error.
    EXPECT_EQ(store.remove(key), QString());
}

} // namespace
