/*
 * Wraps one write transaction: the constructor begins it, callers record failures and queue
 * follow-up work, and commit either saves everything or rolls back. The destructor rolls back a
 * change that was never committed.
 */
#include "store/controller/StoreChange.h"

#include "store/controller/OfflineDeletionQueues.h"
#include "store/persistence/StoreConnection.h"

StoreChange::StoreChange(StoreConnection& connection, Settings& settings)
    : m_connection(connection), m_settings(settings)
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at a later
    // statement.
    m_open = m_connection.execute("BEGIN IMMEDIATE", &m_error);
}

StoreChange::~StoreChange()
{
    if (m_open && m_connection.inTransaction())
        m_connection.execute("ROLLBACK");
}

// Keeps the first error. An empty text is replaced, because an empty m_error means that nothing
// failed.
void StoreChange::fail(const QString& error)
{
    if (m_error.isEmpty())
        m_error = error.isEmpty() ? QStringLiteral("unknown error") : error;
}

void StoreChange::queueOfflineClip(const QString& recordName)
{
    m_offlineClips.append(recordName);
}

void StoreChange::queueOfflineClipSet(const QString& recordName)
{
    m_offlineClipSets.append(recordName);
}

void StoreChange::afterCommit(std::function<void()> effect)
{
    m_effects.push_back(std::move(effect));
}

bool StoreChange::commit()
{
    if (!m_open || failed()) {
        if (m_open && m_connection.inTransaction())
            m_connection.execute("ROLLBACK");
        m_open = false;
        if (m_error.isEmpty())
            m_error = QStringLiteral("the change was not open");
        return false;
    }
    QString error;
    if (!m_connection.execute("COMMIT", &error)) {
        // A failed COMMIT can leave the transaction open, and it must end before the connection
        // can begin another.
        if (m_connection.inTransaction())
            m_connection.execute("ROLLBACK");
        m_open = false;
        fail(error);
        return false;
    }
    m_open = false;
    addOfflineDeletedClipSets(m_settings, m_offlineClipSets);
    addOfflineDeletedClips(m_settings, m_offlineClips);
    for (const auto& effect : m_effects)
        effect();
    return true;
}
