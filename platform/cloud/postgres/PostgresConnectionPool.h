#pragma once

#include "platform/cloud/CloudError.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PostgresCloudSession;

// The connections of one client to the sync server, as few as will do, so
// that a whole team fits in one server: at rest one, the home connection,
// which also listens on the role's channel between statements; while work
// has waited for it longer than a moment, up to a few extra ones, each
// closed after some seconds idle. A server that refuses an extra one (no
// free connection) gets no other for a while; the work waits for the home
// connection instead.
//
// A lost home connection is made again by the pool's thread with short
// pauses that grow to a bound; work that needs the connection meanwhile
// tries at once (and fails with the server's error when it can't). Getting
// the connection back counts as a change (notifications sent while it was
// down are gone). All calls may come from any thread.
class PostgresConnectionPool {
public:
    struct Settings {
        // How long work waits for the busy home connection before an extra
        // one is opened.
        int extraAfterMs = 1000;
        int maxExtras = 2;
        // An extra connection idle this long is closed.
        int extraIdleMs = 5000;
        // After a refused extra connection, none is tried for this long.
        int extraPauseMs = 30000;
        // Pauses between attempts to make the home connection again.
        int firstRetryMs = 250;
        int longestRetryMs = 1000;
    };
    // Opens a session with the tables in place; channel gets the role's
    // notification channel.
    using Opener =
        std::function<std::unique_ptr<PostgresCloudSession>(CloudError* error, QString* channel)>;

    PostgresConnectionPool(Opener open, QString clientID, Settings settings);
    ~PostgresConnectionPool();
    PostgresConnectionPool(const PostgresConnectionPool&) = delete;
    PostgresConnectionPool& operator=(const PostgresConnectionPool&) = delete;

    // A session for one piece of work (blocks while the home connection is
    // busy and no extra one may be opened); null with the error when no
    // connection can be had.
    std::unique_ptr<PostgresCloudSession> take(CloudError* error);
    // Back after the work; a broken session is closed.
    void giveBack(std::unique_ptr<PostgresCloudSession> session);

    // Called, on the pool's thread, when another client changed the data,
    // or when the home connection came back after it was lost. Set before
    // the first take().
    void setChangeListener(std::function<void()> changed);

    // Connections open now (home and extras).
    int openConnections() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Extra {
        std::unique_ptr<PostgresCloudSession> session;
        Clock::time_point idleSince;
    };

    void run();
    void wake();
    // Opens the home connection and listens on it (lock not held).
    std::unique_ptr<PostgresCloudSession> openHome(CloudError* error);
    // Marks the home connection as being made, opens it with the lock let go
    // meanwhile, and takes the lock again (lock held on entry and return).
    std::unique_ptr<PostgresCloudSession> connectHome(std::unique_lock<std::mutex>& lock,
                                                      CloudError* error);
    // Reads what the idle home connection received (lock held); true when
    // another client's change was among it.
    bool readNotifications(bool consume);
    void loseHome(std::unique_lock<std::mutex>& lock);
    void noteAttempt(bool ok, const CloudError& error);
    void reapExtras();

    Opener m_open;
    QString m_clientID;
    Settings m_settings;
    std::function<void()> m_changed;

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::unique_ptr<PostgresCloudSession> m_home;
    // The home session while work uses it.
    PostgresCloudSession* m_lentHome = nullptr;
    // The pool's thread is waiting on the home connection's socket.
    bool m_watching = false;
    // Work waiting in take().
    int m_waiting = 0;
    bool m_connecting = false;
    bool m_hadHome = false;
    bool m_stopping = false;
    // Attempts to make the home connection: their count, the last one's
    // error, how many failed in a row, and when the next may be made.
    quint64 m_attempts = 0;
    CloudError m_lastError;
    int m_failures = 0;
    Clock::time_point m_nextAttempt;
    std::vector<Extra> m_idleExtras;
    int m_lentExtras = 0;
    Clock::time_point m_noExtrasUntil;
    int m_wakeFd = -1;
    std::thread m_thread;
};
