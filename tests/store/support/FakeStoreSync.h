#pragma once

#include "store/controller/StoreSync.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QStringList>

#include <vector>

// A sync object whose clip-set cache records what the store hands it.
class FakeClipsetCache : public ClipsetSyncCache {
public:
    void saveClipset(const ClipSet& clipset) override;
    void updateClipset(const ClipSet& clipset, const QString& oldName) override;
    void deleteClipset(const ClipSet& clipset) override;
    void saveClip(const Clip& clip) override;
    void deleteClip(const Clip& clip) override;
    void updateClipContent(const Clip& clip) override;
    void updateSystemClip(const Clip& clip) override;
    void moveClip(const QDateTime& createdDate, const QString& sourceClipset,
                  const QString& targetClipset) override;
    void deleteQueuedRecord(const QString& recordName, std::function<void()> confirmed) override;

    // One line per call: "saveClip <id>", "moveClip <source> -> <target>", …
    QStringList calls;
    std::vector<Clip> savedClips;
    std::vector<Clip> deletedClips;
    std::vector<ClipSet> savedClipsets;
    std::vector<ClipSet> deletedClipsets;
};

class FakeStoreSync : public StoreSync {
public:
    bool hasZoneCache() const override { return zoneCache; }
    ClipsetSyncCache* clipsetCache() const override
    {
        return withClipsetCache ? const_cast<FakeClipsetCache*>(&cache) : nullptr;
    }

    bool zoneCache = true;
    bool withClipsetCache = true;
    FakeClipsetCache cache;
};
