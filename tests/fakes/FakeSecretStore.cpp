/*
 * Holds secrets in a list guarded by m_mutex, with one entry per key. While the store is
 * unavailable, lookup, store and remove return the noKeyring message and leave the entries alone,
 * so they can be read again afterwards. An empty error string stands for success.
 */
#include "tests/fakes/FakeSecretStore.h"

namespace {

const QString noKeyring = QStringLiteral("No keyring is available; the password was not stored.");

} // namespace

SecretStore::Lookup FakeSecretStore::lookup(const SecretKey& key)
{
    QMutexLocker locker(&m_mutex);
    // Counted before the availability check, so failed lookups are included.
    ++m_lookups;
    if (!m_available)
        return {std::nullopt, noKeyring};
    for (const Entry& entry : std::as_const(m_entries))
        if (entry.key == key)
            return {entry.secret, QString()};
    // Neither secret nor error: a missing key is not a failure.
    return {};
}

QString FakeSecretStore::store(const SecretKey& key, const QString& label, const QString& secret)
{
    QMutexLocker locker(&m_mutex);
    if (!m_available)
        return noKeyring;
    for (Entry& entry : m_entries)
        if (entry.key == key) {
            // Replaced in place, which keeps keys unique for the first-match search in lookup().
            entry.label = label;
            entry.secret = secret;
            return QString();
        }
    m_entries.append({key, label, secret});
    return QString();
}

QString FakeSecretStore::remove(const SecretKey& key)
{
    QMutexLocker locker(&m_mutex);
    if (!m_available)
        return noKeyring;
    // Removing an absent key succeeds too.
    m_entries.removeIf([&key](const Entry& entry) { return entry.key == key; });
    return QString();
}

void FakeSecretStore::setAvailable(bool available)
{
    QMutexLocker locker(&m_mutex);
    m_available = available;
}

int FakeSecretStore::size() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_entries.size());
}

int FakeSecretStore::lookups() const
{
    QMutexLocker locker(&m_mutex);
    return m_lookups;
}
