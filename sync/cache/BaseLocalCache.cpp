/*
 * Makes the two queues on demand and sends writers and announcements through the cache queue. An
 * announcement is queued like a writer, so it waits behind earlier writers, stepped ones included,
 * before it is handed to the main thread.
 */
#include "sync/cache/BaseLocalCache.h"

#include "platform/cloud/CloudOperationQueue.h"
#include "platform/core/Dispatch.h"
#include "sync/cache/LocalCacheEvents.h"

#include <QPointer>

BaseLocalCache::BaseLocalCache(LocalCacheEvents& events) : m_events(&events) {}

BaseLocalCache::~BaseLocalCache() = default;

CloudOperationQueue& BaseLocalCache::operationQueue()
{
    // Held over both test and creation, so threads that call first at the same time get the same
    // queue.
    QMutexLocker locker(&m_mutex);
    if (!m_operationQueue)
        m_operationQueue = std::make_unique<CloudOperationQueue>();
    return *m_operationQueue;
}

LocalCacheQueue& BaseLocalCache::cacheQueue()
{
    QMutexLocker locker(&m_mutex);
    if (!m_cacheQueue)
        m_cacheQueue = std::make_unique<LocalCacheQueue>(QStringLiteral("LocalCache"));
    return *m_cacheQueue;
}

void BaseLocalCache::performWriterBlock(std::function<void()> block)
{
    cacheQueue().async(std::move(block));
}

void BaseLocalCache::performWriterSteps(std::function<bool()> step)
{
    cacheQueue().asyncSteps(std::move(step));
}

void BaseLocalCache::postZoneCacheChange(const ZoneCacheChanges& changes)
{
    // The blocks capture this guarded pointer instead of the cache, and it turns null when the
    // events object is destroyed.
    QPointer<LocalCacheEvents> events = m_events;
    cacheQueue().async([events, changes] {
        Dispatch::mainAsync([events, changes] {
            if (events)
                Q_EMIT events->zoneCacheChanged(changes);
        });
    });
}

void BaseLocalCache::postClipSetsChange()
{
    QPointer<LocalCacheEvents> events = m_events;
    cacheQueue().async([events] {
        Dispatch::mainAsync([events] {
            if (events)
                Q_EMIT events->clipSetsChanged();
        });
    });
}
