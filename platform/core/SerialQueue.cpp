/*
 * Runs work items on a one-thread pool and records the running queue in a thread-local pointer.
 * sync() and waitForIdle() check that pointer first, because waiting from the queue's own thread
 * would never end.
 */
#include "platform/core/SerialQueue.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace {
thread_local const SerialQueue* t_currentQueue = nullptr;
}

SerialQueue::SerialQueue(const QString& label)
    : m_label(label), m_pool(std::make_unique<QThreadPool>())
{
    // One thread: items run strictly one after the other, first in first out.
    m_pool->setMaxThreadCount(1);
    m_pool->setObjectName(label);
}

SerialQueue::~SerialQueue()
{
    m_pool->waitForDone();
}

void SerialQueue::async(Work work)
{
    m_pool->start([this, work = std::move(work)] {
        const SerialQueue* previous = t_currentQueue;
        t_currentQueue = this;
        work();
        t_currentQueue = previous;
    });
}

void SerialQueue::sync(Work work)
{
    if (isCurrent()) {
        qWarning("SerialQueue %s: sync() from its own work item runs it at once",
                 qPrintable(m_label));
        work();
        return;
    }
    QSemaphore done;
    // Capturing by reference is sound because this frame stays blocked in acquire() until the item
    // has released the semaphore.
    async([&work, &done] {
        work();
        done.release();
    });
    done.acquire();
}

void SerialQueue::waitForIdle()
{
    if (isCurrent())
        return;
    sync([] {});
}

bool SerialQueue::isCurrent() const
{
    return t_currentQueue == this;
}
