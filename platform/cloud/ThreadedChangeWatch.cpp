/*
 * Ties a worker's life to its thread's: the worker is moved there, runs start() once the thread is
 * up, and is deleted when the thread finishes.
 */
#include "platform/cloud/ThreadedChangeWatch.h"

#include "platform/cloud/CloudWatchWorker.h"

ThreadedChangeWatch::ThreadedChangeWatch(CloudWatchWorker* worker, QObject* parent)
    : CloudChangeWatch(parent)
{
    m_thread.setObjectName(QStringLiteral("CloudChangeWatch"));
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &CloudWatchWorker::found, this, &CloudChangeWatch::changed,
            Qt::QueuedConnection);
    connect(&m_thread, &QThread::started, worker, &CloudWatchWorker::start);
    m_thread.start();
}

ThreadedChangeWatch::~ThreadedChangeWatch()
{
    // A QThread must not be destroyed while it runs; wait() blocks until the worker's current slot
    // has returned.
    m_thread.quit();
    m_thread.wait();
}
