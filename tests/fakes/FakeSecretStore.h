#pragma once

#include "platform/secrets/SecretStore.h"

#include <QList>
#include <QMutex>

// An in-memory keyring. Without a keyring (setAvailable(false)) every call
// fails with one sentence and nothing is stored.
class FakeSecretStore : public SecretStore {
public:
    Lookup lookup(const SecretKey& key) override;
    QString store(const SecretKey& key, const QString& label, const QString& secret) override;
    QString remove(const SecretKey& key) override;

    void setAvailable(bool available);
    int size() const;
    int lookups() const;

private:
    struct Entry {
        SecretKey key;
        QString label;
        QString secret;
    };
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    bool m_available = true;
    int m_lookups = 0;
};
