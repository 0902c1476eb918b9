#include "sync/cache/BaseLocalCache.h"

#include "platform/cloud/CloudOperationQueue.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"

#include <QPointer>

BaseLocalCache::BaseLocalCache(NotificationCenter& notifications) : m_notifications(notifications)
{}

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

void BaseLocalCache::postChangeNotification(const QString& name, const QString& object,
                                            const std::optional<UserInfo>& userInfo)
{
    QVariantMap info;
    if (userInfo)
        for (auto it = userInfo->cbegin(); it != userInfo->cend(); ++it)
            info.insert(rawValue(it.key()), it.value());
    QPointer<NotificationCenter> center(&m_notifications);
    cacheQueue().async([center, name, object, info] {
        Dispatch::mainAsync([center, name, object, info] {
            if (center)
                center->post(name, object, info);
        });
    });
}
