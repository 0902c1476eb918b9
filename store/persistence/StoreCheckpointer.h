#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the write-ahead log of the store into the database file on a
// thread of its own, so that a commit on the GUI thread never waits for that
// copy and its sync to disk (a large image written while other programs load
// the disk can make one take hundreds of milliseconds). Once watching a
// connection, that connection no longer checkpoints by itself: after a
// commit that leaves the log at `pagesBeforeCheckpoint` pages or more, the
// worker runs a passive checkpoint over a connection of its own, which never
// waits for readers or the writer.
class StoreCheckpointer {
public:
    explicit StoreCheckpointer(QString path, int pagesBeforeCheckpoint = 1000);
    // Waits for a checkpoint under way, then ends the worker.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // Takes over the checkpoints of this connection (its commits report
    // here); the connection must outlive the watching or call unwatch().
    void watch(sqlite3* db);
    static void unwatch(sqlite3* db);

    // Asks for a checkpoint now (several asks before it runs make one).
    void request();
    // Checkpoints the worker has run so far.
    int checkpointsDone() const { return m_done.load(); }

private:
    static int walHook(void* self, sqlite3* db, const char* schema, int pages);
    void run();
    void checkpoint();

    QString m_path;
    int m_threshold;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::atomic<int> m_done{0};
    sqlite3* m_own = nullptr; // the worker's connection
    std::thread m_worker;
};
