#include "sync/cache/BaseLocalCache.h"

#include "platform/cloud/CloudOperationQueue.h"
#include "platform/core/Dispatch.h"
#include "sync/cache/LocalCacheEvents.h"

#include <QPointer>

BaseLocalCache::BaseLocalCache(LocalCacheEvents& events) : m_events(&events) {}

BaseLocalCache::~BaseLocalCache() = default;

CloudOperationQueue& BaseLocalCache::operationQueue()
{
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

void BaseLocalCache::postChange(Change change, const std::optional<UserInfo>& userInfo)
{
    QVariantMap info;
    if (userInfo)
        for (auto it = userInfo->cbegin(); it != userInfo->cend(); ++it)
            info.insert(rawValue(it.key()), it.value());
    QPointer<LocalCacheEvents> events = m_events;
    cacheQueue().async([events, change, info] {
        Dispatch::mainAsync([events, change, info] {
            if (!events)
                return;
            if (change == Change::zoneCache)
                Q_EMIT events->zoneCacheChanged(info);
            else
                Q_EMIT events->clipSetsChanged();
        });
    });
}
