#pragma once

#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

// A queue that runs its work items one at a time, in the order they were
// added, on a worker thread of its own. Destroying the queue waits for the
// items already added.
class SerialQueue {
public:
    using Work = std::function<void()>;

    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return m_label; }

    void async(Work work);
    // Runs work on the queue and waits for it. Must not be called from a work
    // item of the same queue (that would wait for itself).
    void sync(Work work);
    // Waits until every item added so far has run.
    void waitForIdle();
    // True while called from a work item of this queue.
    bool isCurrent() const;

private:
    QString m_label;
    std::unique_ptr<QThreadPool> m_pool;
};
