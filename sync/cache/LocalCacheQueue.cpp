#include "sync/cache/LocalCacheQueue.h"

#include "platform/core/Dispatch.h"

#include <QCoreApplication>

LocalCacheQueue::LocalCacheQueue(QString label) : m_label(std::move(label))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        m_context.moveToThread(app->thread());
}

LocalCacheQueue::~LocalCacheQueue() = default;

void LocalCacheQueue::async(std::function<void()> block)
{
    {
        QMutexLocker locker(&m_mutex);
        m_pending.push_back(std::move(block));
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
    for (;;) {
        std::function<void()> block;
        {
            QMutexLocker locker(&m_mutex);
            if (m_pending.empty())
                return;
            block = std::move(m_pending.front());
            m_pending.pop_front();
        }
        ++m_depth;
        block();
        --m_depth;
    }
}

void LocalCacheQueue::runNow(const std::function<void()>& block)
{
    if (QThread::currentThread() != m_context.thread()) {
        QMetaObject::invokeMethod(
            &m_context, [this, &block] { runNow(block); }, Qt::BlockingQueuedConnection);
        return;
    }
    drain();
    ++m_depth;
    block();
    --m_depth;
}
