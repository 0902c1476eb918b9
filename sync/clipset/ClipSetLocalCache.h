#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/cloud/CloudRecordZone.h"
#include "platform/cloud/CloudServerChangeToken.h"
#include "store/controller/StoreSync.h"
#include "sync/cache/BaseLocalCache.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClipReader;
class ClipSetEditor;
class SyncRecordStore;
class CloudContainer;
class CloudDatabase;
class Settings;

// The second cache of sync: the "Clipset" and "Clip" records of the app
// zone, each set with its clips. It fetches the zone's changes and applies
// them to the store, and sends the store's changes, one record per
// operation, answering the store through its sync entries. Everything runs
// on the GUI thread (the cloud layer delivers its completions there).
//
// One fetch runs at a time; a fetch asked for meanwhile runs once after it.
// A fetch starts half a second after the one before began at the earliest,
// so that while other machines keep copying, each fetch gathers what came
// in that while instead of one push each.
// A fetch's changes reach the store a slice per turn of the event loop
// (sets before clips), so a first fetch of a large zone never holds the GUI
// for long; what follows them (reconciling, the push) waits for the last.
// A deletion counts as done when the server confirms it or has no such
// record; a refused one leaves the row and queues the record name
// ("OfflineDeletedClips", "OfflineDeletedClipSets") for the next push.
class ClipSetLocalCache : public BaseLocalCache,
                          public ClipSetSyncCache,
                          public std::enable_shared_from_this<ClipSetLocalCache> {
public:
    struct CachedClip {
        CloudRecord record;
    };
    struct CachedClipSet {
        CloudRecord record;
        std::vector<CachedClip> clips;
    };

    // The parts of the clip store the cache reads, repairs and marks.
    struct StoreParts {
        ClipReader& clips;
        ClipSetEditor& clipSets;
        SyncRecordStore& records;
    };

    // A monotonic time in milliseconds; the spacing of fetches is measured
    // with it.
    using Clock = std::function<qint64()>;

    // A cache of the zone; it starts its first (whole-zone) fetch at once.
    // Without a clock, the system's monotonic clock.
    static std::shared_ptr<ClipSetLocalCache> create(std::shared_ptr<CloudContainer> container,
                                                     std::shared_ptr<CloudDatabase> cloudDatabase,
                                                     CloudRecordZone zone, const StoreParts& store,
                                                     Settings& settings, LocalCacheEvents& events,
                                                     Clock clock = {});
    ~ClipSetLocalCache() override;

    // Stops every further fetch and push; answers of operations already
    // sent then touch neither the cache, the store nor the settings (which
    // may be gone with their owner): the next push sends those rows again.
    void stop();
    bool isStopped() const { return m_stopped; }

    void fetchChanges();
    // A fetch runs, or is due shortly.
    bool isFetching() const { return m_fetching || m_nextFetchTimer.isActive(); }
    // Told after each fetch has been applied (and its push started).
    std::function<void(bool complete)> fetchFinished;

    // The server could not be used (it can't be reached, or has no free
    // connection): while that lasts, a fetch (and the push after it) is
    // tried again after short pauses that grow to a bound, so that rows
    // waiting to go up leave soon after the server is back. Empty while
    // the server answers.
    std::optional<CloudError> trouble() const { return m_trouble; }
    // The pause before the next try while there is trouble.
    int retryPauseMs() const { return m_retryPauseMs; }
    // Told (GUI thread) when trouble begins, changes or ends.
    std::function<void()> troubleChanged;

    // ClipSetSyncCache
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

    // Lookups, run inside reader blocks.
    std::optional<CloudRecord> historyClipSetRecord() const;
    std::optional<CloudRecord> favoritesClipSetRecord() const;
    std::optional<CloudRecord> clipSetRecordNamed(const QString& name) const;
    CloudServerChangeToken serverChangeToken() const { return m_serverChangeToken; }
    const std::vector<CachedClipSet>& clipSets() const { return m_clipSets; }
    // Operations sent and not answered yet.
    int pendingOperations() const { return m_pending; }

    CloudRecordZoneID zoneID() const { return m_zone.zoneID(); }

private:
    ClipSetLocalCache(std::shared_ptr<CloudContainer> container,
                      std::shared_ptr<CloudDatabase> cloudDatabase, CloudRecordZone zone,
                      const StoreParts& store, Settings& settings, LocalCacheEvents& events,
                      Clock clock);

    struct Found {
        CachedClipSet* set = nullptr;
        CachedClip* clip = nullptr;
    };
    CachedClipSet* cachedClipSet(const CloudRecordID& id);
    CachedClipSet* cachedClipSetByName(const QString& name);
    Found cachedClip(const CloudRecordID& id);
    Found recordsForClip(const Clip& clip);
    CloudRecordID recordID(const QString& recordName) const;
    void removeCachedRecord(const CloudRecordID& id);
    void cacheClip(const CloudRecordID& parentID, const CloudRecord& record);

    using SaveDone = std::function<void(const std::optional<CloudRecord>& saved)>;
    // Sends one record; a "server record changed" answer is sent again,
    // quietly, with this machine's fields on the server's version (a few
    // times; then the row waits for the next push).
    void sendSave(const CloudRecord& record, std::function<void(CloudRecord&)> refill,
                  SaveDone done, int conflicts = 0);
    using DeleteDone = std::function<void(bool confirmed)>;
    void sendDelete(const CloudRecordID& id, DeleteDone done);
    // Sends the row's record (`cached`: the cache's version of it).
    void sendClipSave(const Clip& clip, const CloudRecord& parent,
                      const std::optional<CloudRecord>& cached);
    // Whether the clip as it is now, filed under `set`, would go up as
    // another record than the one on its way.
    bool changesSentRecord(const CloudRecord& sent, const Clip& clip, const ClipSet& set) const;
    void finishClipSave(qint64 clipId);
    void finishClipSetSave(qint64 clipSetId);
    void confirmed(const QString& recordName) { m_confirmedDuringFetch.insert(recordName); }

    void fetchCompleted(bool wholeZone, bool failed, const QList<CloudRecord>& changed,
                        const QList<CloudRecordID>& deleted,
                        const QSet<CloudRecordID>& deletedSets);
    // An operation failed: a failure the server may get over by itself
    // starts (or keeps) the tries again; true when it was such a failure.
    bool noteFailure(const std::optional<CloudError>& error);
    // An operation was answered: the trouble, if any, is over.
    void noteAnswered();
    // One record of a fetch applied to the cache and the store (inside the
    // fetch's writer steps). False: the record had to be left for later.
    bool applyChangedRecord(const CloudRecord& record, const QSet<QString>& locallyDeleted);
    // A deleted set that another of its name replaces (one here, or one of
    // the arriving sets' names) was a duplicate: its clips, and those the
    // server deleted with it (retiredSetNames, filled here), stay.
    void applyDeletedRecordID(const CloudRecordID& id, bool isSet,
                              const QSet<QString>& arrivingSetNames,
                              QSet<QString>& retiredSetNames);

    std::shared_ptr<CloudContainer> m_container;
    std::shared_ptr<CloudDatabase> m_cloudDatabase;
    CloudRecordZone m_zone;
    ClipReader& m_clips;
    ClipSetEditor& m_clipSetEditor;
    SyncRecordStore& m_store;
    Settings& m_settings;
    CloudServerChangeToken m_serverChangeToken;
    std::vector<CachedClipSet> m_clipSets;

    bool m_stopped = false;
    bool m_fetching = false;
    bool m_fetchAgain = false;
    Clock m_clock;
    // When the last fetch started, by m_clock.
    std::optional<qint64> m_fetchStartedAt;
    QTimer m_nextFetchTimer;
    int m_pending = 0;
    // Clip rows with a save on its way (and the record sent; a null record
    // while the save is made ready), and those changed again meanwhile.
    QHash<qint64, CloudRecord> m_savingClips;
    QSet<qint64> m_resaveClips;
    QSet<qint64> m_savingClipSets;
    QSet<qint64> m_resaveClipSets;
    // Clips waiting for their set's record, by the set's row.
    QHash<qint64, QSet<qint64>> m_clipsWaitingForSet;
    // Record names the server confirmed while a fetch ran (a whole-zone
    // fetch may not have seen them).
    QSet<QString> m_confirmedDuringFetch;
    std::optional<CloudError> m_trouble;
    int m_retryPauseMs = 0;
    bool m_retryScheduled = false;
};
