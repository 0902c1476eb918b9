#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class Clip;
class ClipSet;

// The clip-set cache of the sync object, as the store hands changes to it.
// Every call is made on the GUI thread after the store has committed the
// change locally; the cache uploads it and reports the server's answer back
// through ClipStore's sync entries (setClipSyncState,
// removeSyncedClip, …), again on the GUI thread. Deletions handed here stay
// in the store until the cache removes the row.
class ClipSetSyncCache {
public:
    virtual ~ClipSetSyncCache() = default;

    virtual void saveClipSet(const ClipSet& clipSet) = 0;
    virtual void updateClipSet(const ClipSet& clipSet, const QString& oldName) = 0;
    virtual void deleteClipSet(const ClipSet& clipSet) = 0;
    virtual void saveClip(const Clip& clip) = 0;
    // Also called for a clip the store has already deleted (capture).
    virtual void deleteClip(const Clip& clip) = 0;
    virtual void updateClipContent(const Clip& clip) = 0;
    virtual void updateSystemClip(const Clip& clip) = 0;
    virtual void moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                          const QString& targetClipSet) = 0;
    // Deletes the record of that name, queued while offline; `confirmed`
    // runs (GUI thread) once the server has no such record any more.
    virtual void deleteQueuedRecord(const QString& recordName, std::function<void()> confirmed) = 0;
};

// The sync object as the store sees it: whether its two caches exist. A
// change goes to the cloud only while the object has at least one cache and
// the network is reachable (ClipStore::syncConditionHolds).
class StoreSync {
public:
    virtual ~StoreSync() = default;

    virtual bool hasZoneCache() const = 0;
    // Null while the sync object has no clip-set cache.
    virtual ClipSetSyncCache* clipSetCache() const = 0;
};
