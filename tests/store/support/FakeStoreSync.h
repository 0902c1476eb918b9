/*
 * Stands in for the sync side of the store in tests: the cache keeps a log of calls and lists of
 * the objects it was given, and the sync object answers from plain public fields. A test sets the
 * two switches, lets the store work against clipSetCache(), then reads the record straight from
 * the cache.
 */
#pragma once

#include "store/controller/StoreSync.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QStringList>

#include <vector>

// A sync object whose clip-set cache records what the store hands it.
class FakeClipSetCache : public ClipSetSyncCache {
public:
    void saveClipSet(const ClipSet& clipSet) override;
    void updateClipSet(const ClipSet& clipSet, const QString& oldName) override;
    void deleteClipSet(const ClipSet& clipSet) override;
    void saveClip(const Clip& clip) override;
    void deleteClip(const Clip& clip) override;
    void updateClipContent(const Clip& clip) override;
    void updateSystemClip(const Clip& clip) override;
    void moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                  const QString& targetClipSet) override;
    void deleteQueuedRecord(const QString& recordName, std::function<void()> confirmed) override;

    // One line per call: "saveClip <id>", "moveClip <source> -> <target>", …
    QStringList calls;
    std::vector<Clip> savedClips;
    std::vector<Clip> deletedClips;
    std::vector<ClipSet> savedClipSets;
    std::vector<ClipSet> deletedClipSets;
};

class FakeStoreSync : public StoreSync {
public:
    bool hasZoneCache() const override { return zoneCache; }
    ClipSetSyncCache* clipSetCache() const override
    {
        // The getter is const but must hand out a writable cache, hence the cast; the pointer is
        // good only while this object lives.
        return withClipSetCache ? const_cast<FakeClipSetCache*>(&cache) : nullptr;
    }

    bool zoneCache = true;
    bool withClipSetCache = true;
    FakeClipSetCache cache;
};
