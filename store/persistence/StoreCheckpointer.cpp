/*
 * Copies the store's write-ahead log into the database file on a worker thread, so that the
 * committing connection need not. SQLite calls walHook after a commit on a watched connection;
 * once the log has reached the threshold, the hook sets a flag and wakes the worker, which
 * checkpoints over a connection of its own. The mutex guards the two flags, while m_own is used on
 * the worker alone.
 */
#include "store/persistence/StoreCheckpointer.h"

#include <QDebug>

#include <sqlite3.h>

StoreCheckpointer::StoreCheckpointer(QString path, int pagesBeforeCheckpoint)
    : m_path(std::move(path)), m_threshold(pagesBeforeCheckpoint)
{
    m_worker = std::thread([this] { run(); });
}

StoreCheckpointer::~StoreCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // A request still pending is dropped, but a checkpoint under way is finished before join
    // returns.
    m_wake.notify_all();
    m_worker.join();
}

void StoreCheckpointer::watch(sqlite3* db)
{
    // Replaces the connection's own automatic checkpoints.
    sqlite3_wal_hook(db, &StoreCheckpointer::walHook, this);
}

// Needed before this object goes while the connection stays open, as the hook holds a bare pointer
// to it.
void StoreCheckpointer::unwatch(sqlite3* db)
{
    sqlite3_wal_hook(db, nullptr, nullptr);
}

int StoreCheckpointer::walHook(void* self, sqlite3*, const char*, int pages)
{
    auto* checkpointer = static_cast<StoreCheckpointer*>(self);
    if (pages >= checkpointer->m_threshold)
        checkpointer->request();
    return SQLITE_OK;
}

void StoreCheckpointer::request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_all();
}

void StoreCheckpointer::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_requested || m_stopping; });
            if (m_stopping)
                break;
            // Cleared before the checkpoint, so a request arriving during it leads to another
            // round; several made meanwhile merge into one.
            m_requested = false;
        }
        checkpoint();
    }
    sqlite3_close_v2(m_own);
    m_own = nullptr;
}

void StoreCheckpointer::checkpoint()
{
    if (!m_own) {
        const int code = sqlite3_open_v2(m_path.toUtf8().constData(), &m_own,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE, nullptr);
        if (code != SQLITE_OK) {
            qWarning().noquote() << QStringLiteral("The store's log can't be copied: %1")
                                        .arg(QString::fromUtf8(sqlite3_errstr(code)));
            sqlite3_close_v2(m_own);
            m_own = nullptr;
            return;
        }
        // This connection only checkpoints; it never writes rows. It learns
        // that the file keeps a log once it has read the file's header.
        sqlite3_wal_autocheckpoint(m_own, 0);
        sqlite3_busy_timeout(m_own, 1000);
        sqlite3_exec(m_own, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // Passive mode copies what it can without waiting for readers or writers; the rest is left to
    // a later request.
    const int code =
        sqlite3_wal_checkpoint_v2(m_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy: another checkpoint (the closing writer's) is under way.
    if (code != SQLITE_OK && code != SQLITE_BUSY)
        qWarning().noquote() << QStringLiteral("The store's log can't be copied: %1")
                                    .arg(QString::fromUtf8(sqlite3_errmsg(m_own)));
    ++m_done;
}
