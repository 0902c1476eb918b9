#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The queue that guards a sync cache's fields, run on the GUI thread (where
// the cloud layer delivers every completion). Writer blocks are queued and
// run later, one at a time, each after every block queued before it; a
// reader runs at once, after the blocks queued before it have run. A reader
// (or any call that reads the cache) made from inside a block of this queue
// runs at once: a block never waits for itself. Calls from another thread
// are carried over to the GUI thread.
//
// A long writer can run in steps (asyncSteps): between two of its steps the
// event loop turns, and the blocks queued after it keep waiting until its
// last step. A reader made meanwhile runs at once, on the state so far.
class LocalCacheQueue {
public:
    explicit LocalCacheQueue(QString label = QStringLiteral("LocalCache"));
    ~LocalCacheQueue();
    LocalCacheQueue(const LocalCacheQueue&) = delete;
    LocalCacheQueue& operator=(const LocalCacheQueue&) = delete;

    QString label() const { return m_label; }

    // Queues a block; it runs at a later turn of the event loop.
    void async(std::function<void()> block);
    // Queues a block run in steps: `step` runs at a later turn of the event
    // loop and again at each later turn until it returns true.
    void asyncSteps(std::function<bool()> step);

    // Runs the block now and returns its result.
    template <typename Block> auto sync(Block&& block) -> std::invoke_result_t<Block>
    {
        using Result = std::invoke_result_t<Block>;
        if constexpr (std::is_void_v<Result>) {
            runNow([&block] { block(); });
        } else {
            std::optional<Result> result;
            runNow([&block, &result] { result.emplace(block()); });
            return std::move(*result);
        }
    }

    // Whether a block of this queue is running (on the GUI thread).
    bool isRunningBlock() const { return m_depth > 0; }

private:
    void runNow(const std::function<void()>& block);
    void drain();
    void scheduleDrain();

    QString m_label;
    QObject m_context;
    QMutex m_mutex;
    std::deque<std::function<bool()>> m_pending;
    bool m_drainScheduled = false;
    // The first pending block is a writer waiting for its next step.
    bool m_paused = false;
    int m_depth = 0;
    // False once the queue is gone: a block may hold the last reference to
    // the cache that owns it, so the queue can end inside its own drain.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
