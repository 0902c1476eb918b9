#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class StoreConnection;
class Settings;

// One operation's write: a transaction, and what may only happen once it is
// committed (record names queued for deletion on the server, hand-overs to
// the sync object). A change that is not committed rolls back and leaves
// no trace, neither in the store nor in the queues.
class StoreChange {
public:
    StoreChange(StoreConnection& connection, Settings& settings);
    ~StoreChange();
    StoreChange(const StoreChange&) = delete;
    StoreChange& operator=(const StoreChange&) = delete;

    bool isOpen() const { return m_open; }
    StoreConnection& connection() { return m_connection; }
    // Why the change failed (the transaction could not begin, or a step
    // recorded a failure).
    QString error() const { return m_error; }
    void fail(const QString& error);
    bool failed() const { return !m_error.isEmpty(); }

    void queueOfflineClip(const QString& recordName);
    void queueOfflineClipSet(const QString& recordName);
    void afterCommit(std::function<void()> effect);

    // Commits; then queues the names and runs the effects in order. False
    // (with error()) when a step failed or the commit did; nothing is kept.
    bool commit();

private:
    StoreConnection& m_connection;
    Settings& m_settings;
    bool m_open = false;
    QString m_error;
    QStringList m_offlineClips;
    QStringList m_offlineClipSets;
    std::vector<std::function<void()>> m_effects;
};
