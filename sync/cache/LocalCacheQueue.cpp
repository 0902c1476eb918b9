#include "sync/cache/LocalCacheQueue.h"

#include "platform/core/Dispatch.h"

#include <QCoreApplication>

LocalCacheQueue::LocalCacheQueue(QString label) : m_label(std::move(label))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        m_context.moveToThread(app->thread());
}

LocalCacheQueue::~LocalCacheQueue()
{
    *m_alive = false;
}

void LocalCacheQueue::async(std::function<void()> block)
{
    asyncSteps([block = std::move(block)] {
        block();
        return true;
    });
}

void LocalCacheQueue::asyncSteps(std::function<bool()> step)
{
    {
        QMutexLocker locker(&m_mutex);
        m_pending.push_back(std::move(step));
    }
    scheduleDrain();
}

void LocalCacheQueue::scheduleDrain()
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_drainScheduled)
            return;
        m_drainScheduled = true;
    }
    Dispatch::mainAsync(&m_context, [this] {
        {
            QMutexLocker locker(&m_mutex);
            m_drainScheduled = false;
        }
        drain();
    });
}

void LocalCacheQueue::drain()
{
    // A block that reads the cache while a block runs must not run the rest
    // of the queue inside it.
    if (m_depth > 0)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    for (;;) {
        std::function<bool()> block;
        {
            QMutexLocker locker(&m_mutex);
            if (m_pending.empty())
                return;
            block = std::move(m_pending.front());
            m_pending.pop_front();
            m_paused = false;
        }
        ++m_depth;
        const bool done = block();
        if (done) {
            // A finished block goes before the queue is touched again: it
            // may have held the last reference to the cache, and the queue
            // with it.
            block = nullptr;
            if (!*alive)
                return;
        }
        --m_depth;
        if (!done) {
            // Its next step (and everything after it) waits for a later
            // turn of the event loop.
            {
                QMutexLocker locker(&m_mutex);
                m_pending.push_front(std::move(block));
                m_paused = true;
            }
            scheduleDrain();
            return;
        }
    }
}

void LocalCacheQueue::runNow(const std::function<void()>& block)
{
    if (QThread::currentThread() != m_context.thread()) {
        QMetaObject::invokeMethod(
            &m_context, [this, &block] { runNow(block); }, Qt::BlockingQueuedConnection);
        return;
    }
    // A writer between its steps keeps its turn: the reader reads the
    // state so far.
    bool paused;
    {
        QMutexLocker locker(&m_mutex);
        paused = m_paused;
    }
    if (!paused)
        drain();
    ++m_depth;
    block();
    --m_depth;
}
