/*
 * Shares a few server connections among workers and keeps one, the home connection, listening for
 * changes while at rest. take() lends the home connection, or an extra one when home stays busy,
 * and giveBack() returns it. The pool's own thread in run() polls the resting home connection,
 * remakes it while a listener is set, and closes extras idle too long. m_mutex guards the shared
 * state and is released around connecting, polling and listener calls, so conditions are checked
 * anew afterwards. The thread may sleep in poll() or on m_ready, hence the two signals, wake() and
 * notify_all().
 */
#include "platform/cloud/postgres/PostgresConnectionPool.h"

#include "platform/cloud/postgres/PostgresCloudSession.h"

#include <QDebug>
#include <QRandomGenerator>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Milliseconds = std::chrono::milliseconds;

// How often the pool's thread looks at idle extra connections.
constexpr int kReapEveryMs = 1000;

} // namespace

PostgresConnectionPool::PostgresConnectionPool(Opener open, QString clientID, Settings settings)
    : m_open(std::move(open)), m_clientID(std::move(clientID)), m_settings(settings),
      m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Started in the constructor body, since run() uses the members initialised above.
    m_thread = std::thread([this] { run(); });
}

// Work waiting in take() gets a cancellation error. Sessions still lent are not waited for, so
// borrowers must be finished before the pool is destroyed.
PostgresConnectionPool::~PostgresConnectionPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    wake();
    m_ready.notify_all();
    m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// The eventfd keeps its count until it is read, so a wake sent just before the thread enters
// poll() still ends that poll.
void PostgresConnectionPool::wake()
{
    const quint64 one = 1;
    if (m_wakeFd >= 0) [[maybe_unused]]
        const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

// An empty function ends the listening. run() and take() call a copy of the listener without the
// lock, so one last call to the old one can arrive after this returns; the listener must keep
// alive what it uses.
void PostgresConnectionPool::setChangeListener(std::function<void()> changed)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed = std::move(changed);
    }
    // A listener wants the home connection up even with no work.
    m_ready.notify_all();
    wake();
}

// With home lent, one extra lent and two idle this gives 1 + 1 + 2 = 4. An extra still being
// opened already counts as lent.
int PostgresConnectionPool::openConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return (m_home || m_lentHome ? 1 : 0) + m_lentExtras + int(m_idleExtras.size());
}

// Expects the lock held and returns with it held, but gives it up during the slow connect.
// m_connecting keeps other threads from starting a second attempt meanwhile.
std::unique_ptr<PostgresCloudSession>
PostgresConnectionPool::connectHome(std::unique_lock<std::mutex>& lock, CloudError* error)
{
    m_connecting = true;
    lock.unlock();
    std::unique_ptr<PostgresCloudSession> home = openHome(error);
    lock.lock();
    m_connecting = false;
    return home;
}

// Only the home connection goes through here, so only it listens. If LISTEN fails the connection
// is dropped, as it would never deliver a push.
std::unique_ptr<PostgresCloudSession> PostgresConnectionPool::openHome(CloudError* error)
{
    QString channel;
    std::unique_ptr<PostgresCloudSession> session = m_open(error, &channel);
    if (!session)
        return nullptr;
    if (!channel.isEmpty() &&
        !session->execScript(QByteArray("LISTEN ") + session->quoteIdentifier(channel))) {
        *error = session->failure();
        return nullptr;
    }
    return session;
}

void PostgresConnectionPool::noteAttempt(bool ok, const CloudError& error)
{
    // Counts successes and failures alike, so that take() can tell that an attempt ended while it
    // waited.
    ++m_attempts;
    if (ok) {
        m_failures = 0;
        return;
    }
    m_lastError = error;
    ++m_failures;
    // Short pauses at first, never longer than the bound, a little apart
    // from the other clients' (which lost the server at the same moment).
    const int doubled = m_settings.firstRetryMs << qMin(m_failures - 1, 16);
    // With firstRetryMs 500 and longestRetryMs 30000, say, the first three failures give 500, 1000
    // and 2000 ms, and the seventh gives 32000, cut to 30000. The jitter then takes off up to a
    // quarter, here leaving 22500 to 30000.
    const int pause = qMin(doubled, m_settings.longestRetryMs);
    const int jitter = int(QRandomGenerator::global()->bounded(pause / 4 + 1));
    m_nextAttempt = Clock::now() + Milliseconds(pause - jitter);
}

// Tells whether another client announced a change; several notifications count as one. Without
// consume it looks only at what libpq has already read. The caller must hold the lock and have the
// home connection at rest.
bool PostgresConnectionPool::readNotifications(bool consume)
{
    pg_conn* connection = m_home->connection();
    if (consume && (!PQconsumeInput(connection) || PQstatus(connection) != CONNECTION_OK))
        return false;
    bool foreign = false;
    while (PGnotify* notification = PQnotifies(connection)) {
        // Our own announcements come back too and are skipped by their payload. The loop goes on
        // after the first foreign one, to empty the queue.
        foreign = foreign || QString::fromUtf8(notification->extra) != m_clientID;
        PQfreemem(notification);
    }
    return foreign;
}

void PostgresConnectionPool::loseHome(std::unique_lock<std::mutex>& lock)
{
    // Taken out of m_home under the lock, so nobody can borrow it while the lock is released
    // below. Callers must look at the state again afterwards.
    std::unique_ptr<PostgresCloudSession> lost = std::move(m_home);
    const QString why =
        lost ? QString::fromUtf8(PQerrorMessage(lost->connection())).trimmed() : QString();
    m_nextAttempt = Clock::now() + Milliseconds(m_settings.firstRetryMs);
    lock.unlock();
    qWarning().noquote() << QStringLiteral("Cloud: the connection to the sync server was lost "
                                           "(%1); it is made again by itself")
                                .arg(why);
    lost.reset();
    lock.lock();
}

void PostgresConnectionPool::reapExtras()
{
    const Clock::time_point now = Clock::now();
    std::vector<std::unique_ptr<PostgresCloudSession>> closing;
    for (auto it = m_idleExtras.begin(); it != m_idleExtras.end();) {
        // The idle time starts anew at each giveBack(), so an extra in regular use stays open.
        if (now - it->idleSince >= Milliseconds(m_settings.extraIdleMs)) {
            closing.push_back(std::move(it->session));
            it = m_idleExtras.erase(it);
        } else {
            ++it;
        }
    }
    // Closed with the lock held: a goodbye to the server, no wait.
    closing.clear();
}

// Prefers the home connection, makes it if it is missing, then tries an idle extra, then a new
// extra, and otherwise waits. Each wait leads back to the top, because another thread may have
// been faster. What it returns must go back through giveBack().
std::unique_ptr<PostgresCloudSession> PostgresConnectionPool::take(CloudError* error)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // While work waits, the pool's thread leaves the home connection alone.
    ++m_waiting;
    struct Done {
        PostgresConnectionPool& pool;
        ~Done()
        {
            --pool.m_waiting;
            pool.m_ready.notify_all();
        }
    } done{*this};
    const Clock::time_point start = Clock::now();
    const Clock::time_point extraAt = start + Milliseconds(m_settings.extraAfterMs);
    // If two works wait on an unreachable server, the first one's attempt raises the count from 4
    // to 5. The second wakes, sees that 5 is not 4 and returns the same error without a connect of
    // its own.
    const quint64 attemptsBefore = m_attempts;
    for (;;) {
        if (m_stopping) {
            *error = CloudError(CloudErrorCode::OperationCancelled,
                                QStringLiteral("the connections to the sync server are closing"));
            return nullptr;
        }
        if (m_home && !m_lentHome) {
            // While the thread polls, it uses the connection's socket without the lock, so the
            // connection can't be lent until m_watching is false.
            if (m_watching) {
                // The pool's thread lets go of the idle connection first.
                wake();
                m_ready.wait(lock, [this] { return !m_watching || m_stopping; });
                continue;
            }
            // The server may have closed it while it was idle.
            if (!m_home->checkAlive()) {
                loseHome(lock);
                continue;
            }
            // Kept only for comparison in giveBack(), and set before the move below empties
            // m_home.
            m_lentHome = m_home.get();
            return std::move(m_home);
        }
        if (!m_home && !m_lentHome) {
            if (m_connecting) {
                m_ready.wait(lock);
                continue;
            }
            // Another attempt since this work began failed: its answer is
            // this work's too.
            if (m_attempts != attemptsBefore) {
                *error = m_lastError;
                return nullptr;
            }
            // Work waits: the connection is tried now, whatever the pause.
            CloudError failure;
            std::unique_ptr<PostgresCloudSession> home = connectHome(lock, &failure);
            noteAttempt(home != nullptr, failure);
            m_ready.notify_all();
            if (!home) {
                *error = failure;
                return nullptr;
            }
            // The very first connection is not a return, so it causes neither the message nor a
            // call to the listener.
            const bool back = m_hadHome;
            m_hadHome = true;
            // Marked as lent before the lock is released; otherwise another worker would see no
            // home connection and make a second one.
            m_lentHome = home.get();
            const std::function<void()> changed = back ? m_changed : nullptr;
            lock.unlock();
            if (back)
                qWarning().noquote()
                    << QStringLiteral("Cloud: the connection to the sync server is back");
            if (changed)
                changed();
            return home;
        }
        // The home connection is busy: an idle extra one, or a new one once
        // the work has waited long enough.
        if (!m_idleExtras.empty()) {
            // The one returned last is used first, so the others can reach their idle limit and be
            // closed.
            std::unique_ptr<PostgresCloudSession> extra = std::move(m_idleExtras.back().session);
            m_idleExtras.pop_back();
            ++m_lentExtras;
            lock.unlock();
            if (extra->checkAlive())
                return extra;
            extra.reset();
            lock.lock();
            --m_lentExtras;
            continue;
        }
        const Clock::time_point now = Clock::now();
        const int extras = m_lentExtras + int(m_idleExtras.size());
        if (now >= extraAt && extras < m_settings.maxExtras && now >= m_noExtrasUntil) {
            // The place is reserved before unlocking, so that workers connecting at the same time
            // can't together exceed maxExtras.
            ++m_lentExtras;
            lock.unlock();
            CloudError failure;
            QString channel;
            std::unique_ptr<PostgresCloudSession> extra = m_open(&failure, &channel);
            if (extra)
                return extra;
            lock.lock();
            --m_lentExtras;
            // The server has none to spare (or can't be reached): the work
            // waits for the home connection, and no extra is tried for a
            // while.
            m_noExtrasUntil = Clock::now() + Milliseconds(m_settings.extraPauseMs);
            lock.unlock();
            qInfo().noquote() << QStringLiteral("Cloud: no further connection to the sync server "
                                                "(%1); the work waits for the first one")
                                     .arg(failure.message());
            lock.lock();
            continue;
        }
        // Until extraAt the wait is timed, so that an extra can be opened if nothing comes back.
        // After that a notification ends it, such as the one from giveBack().
        if (now < extraAt)
            m_ready.wait_until(lock, extraAt);
        else
            m_ready.wait(lock);
    }
}

void PostgresConnectionPool::giveBack(std::unique_ptr<PostgresCloudSession> session)
{
    if (!session)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Tells home and extras apart by address; whatever is not the lent home connection is counted
    // as an extra.
    if (session.get() == m_lentHome) {
        m_lentHome = nullptr;
        if (session->isBroken()) {
            // Made again by the pool's thread (or by the next work).
            m_nextAttempt = Clock::now() + Milliseconds(m_settings.firstRetryMs);
            lock.unlock();
            session.reset();
            lock.lock();
        } else {
            m_home = std::move(session);
        }
    } else {
        --m_lentExtras;
        // A broken extra is not stored, so it closes when the session goes out of scope.
        if (!session->isBroken())
            m_idleExtras.push_back(Extra{std::move(session), Clock::now()});
    }
    m_ready.notify_all();
    // A thread polling without a time limit has to start again with one, now that an extra may be
    // idle.
    wake();
}

// Each round does one thing: watch the home connection, remake it, or sleep. The lock may have
// been released on the way, so each round decides afresh from the current state.
void PostgresConnectionPool::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        reapExtras();
        const bool listening = bool(m_changed);
        // Skipped while work waits, so the thread doesn't take the connection back ahead of a
        // worker.
        if (m_home && !m_lentHome && m_waiting == 0) {
            // What work on the connection read meanwhile, then the socket.
            bool foreign = readNotifications(false);
            const int socket = PQsocket(m_home->connection());
            const int timeout = m_idleExtras.empty() ? -1 : kReapEveryMs;
            const std::function<void()> changed = m_changed;
            // From here until it is cleared again nobody can borrow or close the home connection,
            // which keeps the socket number valid without the lock.
            m_watching = true;
            lock.unlock();
            // The listener must not call take() here: that would wait for m_watching, which only
            // this thread clears.
            if (foreign && changed)
                changed();
            pollfd ready[2] = {{socket, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            ::poll(ready, 2, timeout);
            quint64 count = 0;
            // Resets the count, so several wakes end one poll; left unread, it would make each
            // later poll return at once.
            [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
            lock.lock();
            m_watching = false;
            m_ready.notify_all();
            // Any event counts, because poll() also reports a hang-up or an error, and these are
            // found by the read below.
            if (ready[0].revents != 0 && m_home && !m_lentHome) {
                pg_conn* connection = m_home->connection();
                if (!PQconsumeInput(connection) || PQstatus(connection) != CONNECTION_OK) {
                    loseHome(lock);
                    continue;
                }
                foreign = readNotifications(false);
                const std::function<void()> notify = m_changed;
                if (foreign && notify) {
                    lock.unlock();
                    notify();
                    lock.lock();
                }
            }
            continue;
        }
        // Without a listener nothing is remade here; the next take() connects when there is work.
        if (!m_home && !m_lentHome && !m_connecting && listening) {
            // Listening without a connection: made again after a pause.
            if (Clock::now() < m_nextAttempt) {
                m_ready.wait_until(lock, m_nextAttempt);
                continue;
            }
            CloudError failure;
            std::unique_ptr<PostgresCloudSession> home = connectHome(lock, &failure);
            // Read before noteAttempt() raises m_failures, so the warning appears once per outage
            // and not at each retry.
            const bool firstFailure = !home && m_failures == 0;
            noteAttempt(home != nullptr, failure);
            m_ready.notify_all();
            if (!home) {
                if (firstFailure) {
                    lock.unlock();
                    qWarning().noquote()
                        << QStringLiteral("Cloud: no pushes from the sync server (%1); trying "
                                          "again every %2 ms at most")
                               .arg(failure.message())
                               .arg(m_settings.longestRetryMs);
                    lock.lock();
                }
                continue;
            }
            const bool back = m_hadHome;
            m_hadHome = true;
            // Stored before the lock is released, so workers can borrow the connection while the
            // listener is still being called.
            m_home = std::move(home);
            // Notifications sent while it was down are gone: news.
            const std::function<void()> changed = back ? m_changed : nullptr;
            if (back) {
                lock.unlock();
                qWarning().noquote()
                    << QStringLiteral("Cloud: the connection to the sync server is back");
                if (changed)
                    changed();
                lock.lock();
            }
            continue;
        }
        // Reached while home is lent, wanted by waiting work, or missing without a listener. Idle
        // extras need the timed wait, since nothing else would signal that their time is up.
        if (m_idleExtras.empty())
            m_ready.wait(lock);
        else
            m_ready.wait_for(lock, Milliseconds(kReapEveryMs));
    }
    // Closed here, with the pool.
    m_idleExtras.clear();
    m_home.reset();
}
