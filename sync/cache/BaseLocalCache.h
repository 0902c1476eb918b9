#pragma once

#include "sync/cache/LocalCacheQueue.h"
#include "sync/cache/ZoneCacheChanges.h"

#include <QMutex>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CloudOperationQueue;
class LocalCacheEvents;

// The base of the sync caches: an operation queue of its own for the cache's
// cloud operations, a queue that guards the cache's fields (readers and
// writers, see LocalCacheQueue), and the cache's change signals, emitted on
// the GUI thread after every writer block queued before them has run. Both
// queues are made on first use.
class BaseLocalCache {
public:
    // What the cache changed is announced on the signals of `events`.
    explicit BaseLocalCache(LocalCacheEvents& events);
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

    // Emit LocalCacheEvents::zoneCacheChanged (with `changes`) or
    // clipSetsChanged on the GUI thread, once the writer blocks queued before
    // this call have run. Cloud operations still running don't hold them
    // back. Nothing is emitted once the events object is gone.
    void postZoneCacheChange(const ZoneCacheChanges& changes = {});
    void postClipSetsChange();

private:
    QPointer<LocalCacheEvents> m_events;
    QMutex m_mutex;
    std::unique_ptr<CloudOperationQueue> m_operationQueue;
    std::unique_ptr<LocalCacheQueue> m_cacheQueue;
};
