#pragma once

#include "sync/cache/LocalCacheQueue.h"
#include "sync/cache/UserInfoKey.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CloudOperationQueue;
class NotificationCenter;

// The base of the sync caches: an operation queue of its own for the cache's
// cloud operations, a queue that guards the cache's fields (readers and
// writers, see LocalCacheQueue), and the cache's change notification, posted
// on the GUI thread after every writer block queued before it has run. Both
// queues are made on first use.
class BaseLocalCache {
public:
    using UserInfo = QHash<UserInfoKey, QVariant>;

    explicit BaseLocalCache(NotificationCenter& notifications);
    virtual ~BaseLocalCache();
    BaseLocalCache(const BaseLocalCache&) = delete;
    BaseLocalCache& operator=(const BaseLocalCache&) = delete;

    CloudOperationQueue& operationQueue();
    LocalCacheQueue& cacheQueue();

    // Queues a block that changes the cache; it runs later, alone.
    virtual void performWriterBlock(std::function<void()> block);
    // Queues a writer that runs in steps, one per turn of the event loop,
    // until `step` returns true; writers queued later wait for its end.
    void performWriterSteps(std::function<bool()> step);

    // Runs a block that reads the cache and returns its result.
    template <typename Block> auto performReaderBlock(Block&& block)
    {
        return cacheQueue().sync(std::forward<Block>(block));
    }

    // Posts the notification `name` (with the optional string object and
    // user info) on the GUI thread, once the writer blocks queued before
    // this call have run. Cloud operations still running don't hold it
    // back.
    virtual void postChangeNotification(const QString& name, const QString& object = QString(),
                                        const std::optional<UserInfo>& userInfo = std::nullopt);

protected:
    NotificationCenter& notifications() const { return m_notifications; }

private:
    NotificationCenter& m_notifications;
    QMutex m_mutex;
    std::unique_ptr<CloudOperationQueue> m_operationQueue;
    std::unique_ptr<LocalCacheQueue> m_cacheQueue;
};
