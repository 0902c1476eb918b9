#include "sync/clipset/ClipSetLocalCache.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudFetchRecordZoneChangesOperation.h"
#include "platform/cloud/CloudModifyRecordsOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "store/controller/SyncRecordStore.h"
#include "sync/clipset/SyncRecordFormat.h"
#include "sync/errors/SyncErrorHandling.h"
#include "sync/errors/SyncProblem.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace R = SyncRecordFormat;

namespace {

// A save answered "changed on the server" is sent again on the server's
// version this many times.
constexpr int kResendsOnConflict = 3;

template <typename List, typename Pred> auto findIn(List& list, Pred pred)
{
    auto it = std::find_if(list.begin(), list.end(), pred);
    return it == list.end() ? nullptr : &*it;
}

} // namespace

ClipSetLocalCache::ClipSetLocalCache(std::shared_ptr<CloudContainer> container,
                                     std::shared_ptr<CloudDatabase> cloudDatabase,
                                     CloudRecordZone zone, const StoreParts& store,
                                     Settings& settings, LocalCacheEvents& events, Clock clock)
    : BaseLocalCache(events), m_container(std::move(container)),
      m_cloudDatabase(std::move(cloudDatabase)), m_zone(std::move(zone)), m_clips(store.clips),
      m_clipSetEditor(store.clipSets), m_store(store.records), m_settings(settings),
      m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    m_nextFetchTimer.setSingleShot(true);
    QObject::connect(&m_nextFetchTimer, &QTimer::timeout, [this] { fetchChanges(); });
}

ClipSetLocalCache::~ClipSetLocalCache() = default;

std::shared_ptr<ClipSetLocalCache>
ClipSetLocalCache::create(std::shared_ptr<CloudContainer> container,
                          std::shared_ptr<CloudDatabase> cloudDatabase, CloudRecordZone zone,
                          const StoreParts& store, Settings& settings, LocalCacheEvents& events,
                          Clock clock)
{
    std::shared_ptr<ClipSetLocalCache> cache(
        new ClipSetLocalCache(std::move(container), std::move(cloudDatabase), std::move(zone),
                              store, settings, events, std::move(clock)));
    cache->fetchChanges();
    return cache;
}

void ClipSetLocalCache::stop()
{
    m_stopped = true;
    m_fetchAgain = false;
    m_nextFetchTimer.stop();
}

namespace {

// Pauses between tries while the server can't be used: short, growing to a
// bound, so that what waits goes up within about a second of its return.
constexpr int kFirstRetryMs = 250;
constexpr int kLongestRetryMs = 1000;

} // namespace

bool ClipSetLocalCache::noteFailure(const std::optional<CloudError>& error)
{
    if (!error || !isRetryableSyncError(*error) || m_stopped)
        return false;
    const bool changed = !m_trouble || m_trouble->message() != error->message();
    m_trouble = error;
    m_retryPauseMs =
        m_retryPauseMs == 0 ? kFirstRetryMs : qMin(m_retryPauseMs * 2, kLongestRetryMs);
    if (!m_retryScheduled) {
        m_retryScheduled = true;
        const std::weak_ptr<ClipSetLocalCache> weak = weak_from_this();
        QTimer::singleShot(m_retryPauseMs, [weak] {
            const std::shared_ptr<ClipSetLocalCache> self = weak.lock();
            if (!self)
                return;
            self->m_retryScheduled = false;
            if (!self->m_stopped && self->m_trouble)
                self->fetchChanges();
        });
    }
    if (changed && troubleChanged)
        troubleChanged();
    return true;
}

void ClipSetLocalCache::noteAnswered()
{
    if (!m_trouble)
        return;
    m_trouble.reset();
    m_retryPauseMs = 0;
    if (troubleChanged)
        troubleChanged();
}

CloudRecordID ClipSetLocalCache::recordID(const QString& recordName) const
{
    return CloudRecordID(recordName, m_zone.zoneID());
}

// ---------------------------------------------------------------------------
// Lookups

ClipSetLocalCache::CachedClipSet* ClipSetLocalCache::cachedClipSet(const CloudRecordID& id)
{
    return findIn(m_clipSets,
                  [&](const CachedClipSet& set) { return set.record.recordID() == id; });
}

ClipSetLocalCache::CachedClipSet* ClipSetLocalCache::cachedClipSetByName(const QString& name)
{
    return findIn(m_clipSets,
                  [&](const CachedClipSet& set) { return R::clipSetName(set.record) == name; });
}

ClipSetLocalCache::Found ClipSetLocalCache::cachedClip(const CloudRecordID& id)
{
    for (CachedClipSet& set : m_clipSets)
        if (CachedClip* clip =
                findIn(set.clips, [&](const CachedClip& c) { return c.record.recordID() == id; }))
            return {&set, clip};
    return {};
}

ClipSetLocalCache::Found ClipSetLocalCache::recordsForClip(const Clip& clip)
{
    if (!clip.recordName.isEmpty()) {
        Found found = cachedClip(recordID(clip.recordName));
        if (found.clip)
            return found;
    }
    if (clip.clipSetName().isNull() || !clip.createdDate.isValid())
        return {};
    CachedClipSet* set = cachedClipSetByName(clip.clipSetName());
    if (!set)
        return {};
    CachedClip* found = findIn(set->clips, [&](const CachedClip& c) {
        return R::createdDate(c.record) == clip.createdDate;
    });
    return found ? Found{set, found} : Found{};
}

std::optional<CloudRecord> ClipSetLocalCache::clipSetRecordNamed(const QString& name) const
{
    for (const CachedClipSet& set : m_clipSets)
        if (R::clipSetName(set.record) == name)
            return set.record;
    return std::nullopt;
}

std::optional<CloudRecord> ClipSetLocalCache::historyClipSetRecord() const
{
    return clipSetRecordNamed(QString(ClipSetName::History));
}

std::optional<CloudRecord> ClipSetLocalCache::favoritesClipSetRecord() const
{
    return clipSetRecordNamed(QString(ClipSetName::Favorites));
}

void ClipSetLocalCache::removeCachedRecord(const CloudRecordID& id)
{
    m_clipSets.erase(
        std::remove_if(m_clipSets.begin(), m_clipSets.end(),
                       [&](const CachedClipSet& set) { return set.record.recordID() == id; }),
        m_clipSets.end());
    for (CachedClipSet& set : m_clipSets)
        set.clips.erase(
            std::remove_if(set.clips.begin(), set.clips.end(),
                           [&](const CachedClip& c) { return c.record.recordID() == id; }),
            set.clips.end());
}

// Files the record under its set (once, wherever it was before).
void ClipSetLocalCache::cacheClip(const CloudRecordID& parentID, const CloudRecord& record)
{
    Found found = cachedClip(record.recordID());
    if (found.clip && found.set->record.recordID() == parentID) {
        found.clip->record = record;
        return;
    }
    if (found.clip)
        removeCachedRecord(record.recordID());
    if (CachedClipSet* parent = cachedClipSet(parentID))
        parent->clips.push_back(CachedClip{record});
}

// ---------------------------------------------------------------------------
// Sending

void ClipSetLocalCache::sendSave(const CloudRecord& record,
                                 std::function<void(CloudRecord&)> refill, SaveDone done,
                                 int conflicts)
{
    auto operation = std::make_shared<CloudModifyRecordsOperation>(QList<CloudRecord>{record},
                                                                   QList<CloudRecordID>());
    operation->setDatabase(m_cloudDatabase);
    ++m_pending;
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    const CloudRecordID id = record.recordID();
    operation->modifyRecordsCompletionBlock = [self, id, refill, done, conflicts](
                                                  const QList<CloudRecord>& saved, const auto&,
                                                  const std::optional<CloudError>& error) {
        --self->m_pending;
        // Sync switched off meanwhile: the answer goes nowhere, as the
        // store and the settings may already be gone with their owner
        // (the next push sends the row again).
        if (self->m_stopped)
            return;
        // A record saved before (by an earlier try, or another
        // machine): this machine's fields go on the server's version.
        std::optional<CloudError> item = error;
        if (error && error->hasPartialErrors())
            item = error->partialErrorsByItemID().value(CloudItemID(id), *error);
        if (item && item->is(CloudErrorCode::ServerRecordChanged) && item->serverRecord()) {
            if (conflicts < kResendsOnConflict) {
                CloudRecord server = *item->serverRecord();
                refill(server);
                self->sendSave(server, refill, done, conflicts + 1);
                return;
            }
            // Changed again and again meanwhile: not a failure of the
            // server, the next push tries once more.
            qInfo().noquote() << QStringLiteral("Record %1 keeps changing on the server; it "
                                                "goes up with the next push")
                                     .arg(id.recordName());
            done(std::nullopt);
            return;
        }
        const std::optional<CloudError> failed =
            handleSyncError(error, CloudOperationType::modifyRecords, QList<CloudItemID>{id}, true);
        // The row stays unsent; a server that can't be used now gets the
        // push again shortly.
        if (!self->noteFailure(error) && !error)
            self->noteAnswered();
        if (!failed && !saved.isEmpty()) {
            self->confirmed(saved.constFirst().recordID().recordName());
            done(saved.constFirst());
        } else {
            done(std::nullopt);
        }
    };
    operationQueue().addOperation(operation);
}

void ClipSetLocalCache::sendDelete(const CloudRecordID& id, DeleteDone done)
{
    auto operation = std::make_shared<CloudModifyRecordsOperation>(QList<CloudRecord>(),
                                                                   QList<CloudRecordID>{id});
    operation->setDatabase(m_cloudDatabase);
    ++m_pending;
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    operation->modifyRecordsCompletionBlock =
        [self, id, done](const auto&, const auto&, const std::optional<CloudError>& error) {
            --self->m_pending;
            // Sync switched off meanwhile: as for a save, nothing is
            // touched; the row stays for the next push to delete.
            if (self->m_stopped)
                return;
            // Confirmed on success, or when the server has no such record.
            std::optional<CloudError> failed = handleSyncError(
                error, CloudOperationType::modifyRecords, QList<CloudItemID>{id}, true);
            if (!self->noteFailure(error) && !error)
                self->noteAnswered();
            // This one record unknown to the server (whole or per item):
            // it is gone, which is what was asked.
            if (failed && failed->is(CloudErrorCode::UnknownItem))
                failed.reset();
            if (!failed)
                self->performWriterBlock([self, id] { self->removeCachedRecord(id); });
            else
                qWarning().noquote()
                    << QStringLiteral("The deletion of record %1 waits for the next push: %2")
                           .arg(id.recordName(), failed->description());
            done(!failed);
        };
    operationQueue().addOperation(operation);
}

// ---------------------------------------------------------------------------
// Clip sets

void ClipSetLocalCache::saveClipSet(const ClipSet& clipSet)
{
    if (m_stopped || !clipSet.isStored())
        return;
    if (m_savingClipSets.contains(clipSet.id())) {
        m_resaveClipSets.insert(clipSet.id());
        return;
    }
    const QString name = clipSet.recordName.isEmpty() ? R::newRecordName() : clipSet.recordName;
    // On its way before the cache is read: a block the read runs may push
    // the same set, which then waits for this save (see saveClip).
    m_savingClipSets.insert(clipSet.id());
    CloudRecord record = performReaderBlock([&] {
        if (CachedClipSet* cached = cachedClipSet(recordID(name)))
            return cached->record;
        return CloudRecord(QString(R::clipSetType), recordID(name));
    });
    R::fillClipSet(record, clipSet);
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    sendSave(
        record, [clipSet](CloudRecord& r) { R::fillClipSet(r, clipSet); },
        [self, clipSet, name](const std::optional<CloudRecord>& saved) {
            if (saved) {
                const CloudRecord record = *saved;
                self->performWriterBlock([self, record] {
                    if (CachedClipSet* cached = self->cachedClipSet(record.recordID()))
                        cached->record = record;
                    else
                        self->m_clipSets.push_back(CachedClipSet{record, {}});
                });
                self->m_store.setClipSetSyncState(clipSet.id(), true,
                                                  saved->recordID().recordName());
            } else {
                self->m_store.setClipSetSyncState(clipSet.id(), false, clipSet.recordName);
            }
            self->finishClipSetSave(clipSet.id());
        });
}

void ClipSetLocalCache::finishClipSetSave(qint64 clipSetId)
{
    m_savingClipSets.remove(clipSetId);
    const QSet<qint64> waiting = m_clipsWaitingForSet.take(clipSetId);
    if (m_stopped)
        return;
    if (m_resaveClipSets.remove(clipSetId)) {
        for (const ClipSet& clipSet : m_clips.fetchAllClipSets())
            if (clipSet.id() == clipSetId && !clipSet.syncStatus)
                saveClipSet(clipSet);
    }
    for (qint64 clipId : waiting)
        if (const std::optional<Clip> clip = m_clips.clip(clipId); clip && !clip->syncStatus)
            saveClip(*clip);
}

void ClipSetLocalCache::updateClipSet(const ClipSet& clipSet, const QString& oldName)
{
    if (m_stopped)
        return;
    // The renamed set's own record; a set that has none yet gets one.
    ClipSet renamed = clipSet;
    if (renamed.recordName.isEmpty())
        renamed.recordName = performReaderBlock([&] {
            CachedClipSet* cached = cachedClipSetByName(oldName);
            return cached ? cached->record.recordID().recordName() : QString();
        });
    saveClipSet(renamed);
}

void ClipSetLocalCache::deleteClipSet(const ClipSet& clipSet)
{
    const std::optional<CloudRecordID> id =
        performReaderBlock([&]() -> std::optional<CloudRecordID> {
            if (!clipSet.recordName.isEmpty())
                return recordID(clipSet.recordName);
            if (CachedClipSet* cached = cachedClipSetByName(clipSet.name))
                return cached->record.recordID();
            return std::nullopt;
        });
    if (!id || m_stopped) {
        if (id)
            addOfflineDeletedClipSet(m_settings, id->recordName());
        m_store.removeSyncedClipSet(clipSet.id());
        return;
    }
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    const qint64 rowId = clipSet.id();
    const QString recordName = id->recordName();
    sendDelete(*id, [self, rowId, recordName](bool confirmed) {
        // The set leaves this machine either way; a refused deletion waits
        // in the queue for the next push.
        if (!confirmed)
            addOfflineDeletedClipSet(self->m_settings, recordName);
        self->m_store.removeSyncedClipSet(rowId);
    });
}

// ---------------------------------------------------------------------------
// Clips

void ClipSetLocalCache::saveClip(const Clip& clip)
{
    if (m_stopped || !clip.isStored())
        return;
    // The parent is the record of the clip's own set.
    const std::optional<ClipSet> set = [&]() -> std::optional<ClipSet> {
        for (const ClipSet& candidate : m_clips.fetchAllClipSets())
            if (candidate.id() == clip.clipSetId())
                return candidate;
        return std::nullopt;
    }();
    if (!set)
        return;
    if (const auto sending = m_savingClips.constFind(clip.id()); sending != m_savingClips.cend()) {
        // Being made ready (see below): it goes up as the row is then.
        if (sending->isNull())
            return;
        // Changed while its save is on its way: sent again after it, unless
        // the record would say what the one on its way says.
        if (changesSentRecord(*sending, clip, *set))
            m_resaveClips.insert(clip.id());
        return;
    }
    // The row counts as on its way before the cache is read: a read first
    // runs the blocks queued before it, and one of them (the push that
    // follows a fetch) may push this very row. That push then leaves it to
    // this one, and the row never goes up twice, under two names.
    m_savingClips.insert(clip.id(), CloudRecord());
    struct Read {
        std::optional<CloudRecord> parent;
        std::optional<CloudRecord> cached;
    };
    const Read read = performReaderBlock([&] {
        Read found;
        if (!set->recordName.isEmpty())
            if (CachedClipSet* cached = cachedClipSet(recordID(set->recordName)))
                found.parent = cached->record;
        if (!clip.recordName.isEmpty())
            if (Found cached = cachedClip(recordID(clip.recordName)); cached.clip)
                found.cached = cached.clip->record;
        return found;
    });
    // What the read ran may have changed the row: it goes as it is now.
    const std::optional<Clip> now = m_clips.clip(clip.id());
    m_savingClips.remove(clip.id());
    if (!now || m_stopped)
        return;
    if (now->clipSetId() != clip.clipSetId()) {
        saveClip(*now);
        return;
    }
    if (!read.parent) {
        // The set's record is on its way (or the next push sends it): the
        // clip follows it.
        m_clipsWaitingForSet[set->id()].insert(clip.id());
        if (!m_savingClipSets.contains(set->id()) && !set->syncStatus)
            saveClipSet(*set);
        return;
    }
    sendClipSave(*now, *read.parent,
                 now->recordName == clip.recordName ? read.cached : std::nullopt);
}

bool ClipSetLocalCache::changesSentRecord(const CloudRecord& sent, const Clip& clip,
                                          const ClipSet& set) const
{
    if (set.recordName.isEmpty())
        return true;
    CloudRecord now = sent;
    R::fillClip(now, clip);
    R::setParent(now, recordID(set.recordName));
    // The newest-clip mark is this machine's own: a record on its way keeps
    // the mark it went with, as a record already on the server does.
    const QString mark(R::systemClipField);
    now.setValue(mark, sent.value(mark));
    return !(now == sent);
}

void ClipSetLocalCache::sendClipSave(const Clip& clip, const CloudRecord& parent,
                                     const std::optional<CloudRecord>& cached)
{
    // A row has one record name from its first save on: the name is kept
    // with the row before the record goes, so that a save whose answer never
    // came (lost, refused, or sync stopped meanwhile) is made again under
    // the same name, and a record that reached the server is then updated,
    // never sent beside it a second time.
    QString name = clip.recordName;
    if (name.isEmpty()) {
        name = R::newRecordName();
        m_store.reserveClipRecordName(clip.id(), name);
    }
    CloudRecord record = cached ? *cached : CloudRecord(QString(R::clipType), recordID(name));
    const CloudRecordID parentID = parent.recordID();
    const auto refill = [clip, parentID](CloudRecord& r) {
        R::fillClip(r, clip);
        R::setParent(r, parentID);
    };
    refill(record);
    m_savingClips.insert(clip.id(), record);
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    const qint64 clipId = clip.id();
    sendSave(record, refill,
             [self, clipId, name, parentID](const std::optional<CloudRecord>& saved) {
                 if (saved) {
                     const CloudRecord record = *saved;
                     self->performWriterBlock(
                         [self, record, parentID] { self->cacheClip(parentID, record); });
                     self->m_store.setClipSyncState(clipId, true, record.recordID().recordName());
                 } else {
                     self->m_store.setClipSyncState(clipId, false, name);
                 }
                 self->finishClipSave(clipId);
             });
}

void ClipSetLocalCache::finishClipSave(qint64 clipId)
{
    m_savingClips.remove(clipId);
    if (m_stopped || !m_resaveClips.remove(clipId))
        return;
    // Changed again while its save was on its way: send what it is now.
    if (const std::optional<Clip> clip = m_clips.clip(clipId))
        saveClip(*clip);
}

void ClipSetLocalCache::updateClipContent(const Clip& clip)
{
    // Every field goes, not only the data.
    saveClip(clip);
}

void ClipSetLocalCache::updateSystemClip(const Clip& clip)
{
    // The newest-clip mark is this machine's own. A clip already on the
    // server keeps its record as it is: every machine that copies clears
    // the mark of the clip before, and rewriting a record all of them hold
    // for that would only make them overwrite each other. A clip not sent
    // yet goes now, as it is.
    if (!clip.syncStatus)
        saveClip(clip);
}

void ClipSetLocalCache::moveClip(const QDateTime& createdDate, const QString& sourceClipSet,
                                 const QString& targetClipSet)
{
    Q_UNUSED(sourceClipSet);
    if (m_stopped)
        return;
    // The store has moved the row already: it is in the target set now.
    const ClipSet target = m_clips.clipSet(targetClipSet);
    if (!target.isStored())
        return;
    for (const Clip& clip : m_clips.cliplist(target)) {
        if (clip.createdDate == createdDate && clip.isStored()) {
            // Its record (by name) gets the target set's record as parent.
            saveClip(clip);
            return;
        }
    }
}

void ClipSetLocalCache::deleteClip(const Clip& clip)
{
    if (clip.isVolatile())
        return;
    const std::optional<CloudRecordID> id =
        performReaderBlock([&]() -> std::optional<CloudRecordID> {
            if (!clip.recordName.isEmpty())
                return recordID(clip.recordName);
            if (Found found = recordsForClip(clip); found.clip)
                return found.clip->record.recordID();
            return std::nullopt;
        });
    if (!id || m_stopped) {
        if (id)
            addOfflineDeletedClip(m_settings, id->recordName());
        m_store.removeSyncedClip(clip.id());
        return;
    }
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    const qint64 rowId = clip.id();
    const QString recordName = id->recordName();
    sendDelete(*id, [self, rowId, recordName](bool confirmed) {
        if (!confirmed)
            addOfflineDeletedClip(self->m_settings, recordName);
        self->m_store.removeSyncedClip(rowId);
    });
}

void ClipSetLocalCache::deleteQueuedRecord(const QString& recordName,
                                           std::function<void()> confirmed)
{
    if (m_stopped || recordName.isEmpty())
        return;
    sendDelete(recordID(recordName), [confirmed](bool done) {
        if (done && confirmed)
            confirmed();
    });
}
