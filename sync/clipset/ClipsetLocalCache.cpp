#include "sync/clipset/ClipsetLocalCache.h"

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

ClipsetLocalCache::ClipsetLocalCache(std::shared_ptr<CloudContainer> container,
                                     std::shared_ptr<CloudDatabase> cloudDatabase,
                                     CloudRecordZone zone, const StoreParts& store,
                                     Settings& settings, LocalCacheEvents& events)
    : BaseLocalCache(events), m_container(std::move(container)),
      m_cloudDatabase(std::move(cloudDatabase)), m_zone(std::move(zone)), m_clips(store.clips),
      m_clipsetEditor(store.clipsets), m_store(store.records), m_settings(settings)
{
    m_nextFetchTimer.setSingleShot(true);
    QObject::connect(&m_nextFetchTimer, &QTimer::timeout, [this] { fetchChanges(); });
}

ClipsetLocalCache::~ClipsetLocalCache() = default;

std::shared_ptr<ClipsetLocalCache>
ClipsetLocalCache::create(std::shared_ptr<CloudContainer> container,
                          std::shared_ptr<CloudDatabase> cloudDatabase, CloudRecordZone zone,
                          const StoreParts& store, Settings& settings, LocalCacheEvents& events)
{
    std::shared_ptr<ClipsetLocalCache> cache(new ClipsetLocalCache(
        std::move(container), std::move(cloudDatabase), std::move(zone), store, settings, events));
    cache->fetchChanges();
    return cache;
}

void ClipsetLocalCache::stop()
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

bool ClipsetLocalCache::noteFailure(const std::optional<CloudError>& error)
{
    if (!error || !isRetryableSyncError(*error) || m_stopped)
        return false;
    const bool changed = !m_trouble || m_trouble->message() != error->message();
    m_trouble = error;
    m_retryPauseMs =
        m_retryPauseMs == 0 ? kFirstRetryMs : qMin(m_retryPauseMs * 2, kLongestRetryMs);
    if (!m_retryScheduled) {
        m_retryScheduled = true;
        const std::weak_ptr<ClipsetLocalCache> weak = weak_from_this();
        QTimer::singleShot(m_retryPauseMs, [weak] {
            const std::shared_ptr<ClipsetLocalCache> self = weak.lock();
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

void ClipsetLocalCache::noteAnswered()
{
    if (!m_trouble)
        return;
    m_trouble.reset();
    m_retryPauseMs = 0;
    if (troubleChanged)
        troubleChanged();
}

CloudRecordID ClipsetLocalCache::recordID(const QString& recordName) const
{
    return CloudRecordID(recordName, m_zone.zoneID());
}

// ---------------------------------------------------------------------------
// Lookups

ClipsetLocalCache::CachedClipset* ClipsetLocalCache::cachedClipset(const CloudRecordID& id)
{
    return findIn(m_clipsets,
                  [&](const CachedClipset& set) { return set.record.recordID() == id; });
}

ClipsetLocalCache::CachedClipset* ClipsetLocalCache::cachedClipsetByName(const QString& name)
{
    return findIn(m_clipsets,
                  [&](const CachedClipset& set) { return R::clipsetName(set.record) == name; });
}

ClipsetLocalCache::Found ClipsetLocalCache::cachedClip(const CloudRecordID& id)
{
    for (CachedClipset& set : m_clipsets)
        if (CachedClip* clip =
                findIn(set.clips, [&](const CachedClip& c) { return c.record.recordID() == id; }))
            return {&set, clip};
    return {};
}

ClipsetLocalCache::Found ClipsetLocalCache::recordsForClip(const Clip& clip)
{
    if (!clip.recordName.isEmpty()) {
        Found found = cachedClip(recordID(clip.recordName));
        if (found.clip)
            return found;
    }
    if (clip.clipsetName().isNull() || !clip.createdDate.isValid())
        return {};
    CachedClipset* set = cachedClipsetByName(clip.clipsetName());
    if (!set)
        return {};
    CachedClip* found = findIn(set->clips, [&](const CachedClip& c) {
        return R::createdDate(c.record) == clip.createdDate;
    });
    return found ? Found{set, found} : Found{};
}

std::optional<CloudRecord> ClipsetLocalCache::clipsetRecordNamed(const QString& name) const
{
    for (const CachedClipset& set : m_clipsets)
        if (R::clipsetName(set.record) == name)
            return set.record;
    return std::nullopt;
}

std::optional<CloudRecord> ClipsetLocalCache::historyClipsetRecord() const
{
    return clipsetRecordNamed(QString(ClipSetName::History));
}

std::optional<CloudRecord> ClipsetLocalCache::favoritesClipsetRecord() const
{
    return clipsetRecordNamed(QString(ClipSetName::Favorites));
}

void ClipsetLocalCache::removeCachedRecord(const CloudRecordID& id)
{
    m_clipsets.erase(
        std::remove_if(m_clipsets.begin(), m_clipsets.end(),
                       [&](const CachedClipset& set) { return set.record.recordID() == id; }),
        m_clipsets.end());
    for (CachedClipset& set : m_clipsets)
        set.clips.erase(
            std::remove_if(set.clips.begin(), set.clips.end(),
                           [&](const CachedClip& c) { return c.record.recordID() == id; }),
            set.clips.end());
}

// Files the record under its set (once, wherever it was before).
void ClipsetLocalCache::cacheClip(const CloudRecordID& parentID, const CloudRecord& record)
{
    Found found = cachedClip(record.recordID());
    if (found.clip && found.set->record.recordID() == parentID) {
        found.clip->record = record;
        return;
    }
    if (found.clip)
        removeCachedRecord(record.recordID());
    if (CachedClipset* parent = cachedClipset(parentID))
        parent->clips.push_back(CachedClip{record});
}

// ---------------------------------------------------------------------------
// Sending

void ClipsetLocalCache::sendSave(const CloudRecord& record,
                                 std::function<void(CloudRecord&)> refill, SaveDone done,
                                 int conflicts)
{
    auto operation = std::make_shared<CloudModifyRecordsOperation>(QList<CloudRecord>{record},
                                                                   QList<CloudRecordID>());
    operation->setDatabase(m_cloudDatabase);
    ++m_pending;
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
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

void ClipsetLocalCache::sendDelete(const CloudRecordID& id, DeleteDone done)
{
    auto operation = std::make_shared<CloudModifyRecordsOperation>(QList<CloudRecord>(),
                                                                   QList<CloudRecordID>{id});
    operation->setDatabase(m_cloudDatabase);
    ++m_pending;
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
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

void ClipsetLocalCache::saveClipset(const ClipSet& clipset)
{
    if (m_stopped || !clipset.isStored())
        return;
    if (m_savingClipsets.contains(clipset.id())) {
        m_resaveClipsets.insert(clipset.id());
        return;
    }
    const QString name = clipset.recordName.isEmpty() ? R::newRecordName() : clipset.recordName;
    CloudRecord record = performReaderBlock([&] {
        if (CachedClipset* cached = cachedClipset(recordID(name)))
            return cached->record;
        return CloudRecord(QString(R::clipsetType), recordID(name));
    });
    R::fillClipset(record, clipset);
    m_savingClipsets.insert(clipset.id());
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
    sendSave(
        record, [clipset](CloudRecord& r) { R::fillClipset(r, clipset); },
        [self, clipset, name](const std::optional<CloudRecord>& saved) {
            if (saved) {
                const CloudRecord record = *saved;
                self->performWriterBlock([self, record] {
                    if (CachedClipset* cached = self->cachedClipset(record.recordID()))
                        cached->record = record;
                    else
                        self->m_clipsets.push_back(CachedClipset{record, {}});
                });
                self->m_store.setClipsetSyncState(clipset.id(), true,
                                                  saved->recordID().recordName());
            } else {
                self->m_store.setClipsetSyncState(clipset.id(), false, clipset.recordName);
            }
            self->finishClipsetSave(clipset.id());
        });
}

void ClipsetLocalCache::finishClipsetSave(qint64 clipsetId)
{
    m_savingClipsets.remove(clipsetId);
    const QSet<qint64> waiting = m_clipsWaitingForSet.take(clipsetId);
    if (m_stopped)
        return;
    if (m_resaveClipsets.remove(clipsetId)) {
        for (const ClipSet& clipset : m_clips.fetchAllClipsets())
            if (clipset.id() == clipsetId && !clipset.syncStatus)
                saveClipset(clipset);
    }
    for (qint64 clipId : waiting)
        if (const std::optional<Clip> clip = m_clips.clip(clipId); clip && !clip->syncStatus)
            saveClip(*clip);
}

void ClipsetLocalCache::updateClipset(const ClipSet& clipset, const QString& oldName)
{
    if (m_stopped)
        return;
    // The renamed set's own record; a set that has none yet gets one.
    ClipSet renamed = clipset;
    if (renamed.recordName.isEmpty())
        renamed.recordName = performReaderBlock([&] {
            CachedClipset* cached = cachedClipsetByName(oldName);
            return cached ? cached->record.recordID().recordName() : QString();
        });
    saveClipset(renamed);
}

void ClipsetLocalCache::deleteClipset(const ClipSet& clipset)
{
    const std::optional<CloudRecordID> id =
        performReaderBlock([&]() -> std::optional<CloudRecordID> {
            if (!clipset.recordName.isEmpty())
                return recordID(clipset.recordName);
            if (CachedClipset* cached = cachedClipsetByName(clipset.name))
                return cached->record.recordID();
            return std::nullopt;
        });
    if (!id || m_stopped) {
        if (id)
            addOfflineDeletedClipset(m_settings, id->recordName());
        m_store.removeSyncedClipset(clipset.id());
        return;
    }
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
    const qint64 rowId = clipset.id();
    const QString recordName = id->recordName();
    sendDelete(*id, [self, rowId, recordName](bool confirmed) {
        // The set leaves this machine either way; a refused deletion waits
        // in the queue for the next push.
        if (!confirmed)
            addOfflineDeletedClipset(self->m_settings, recordName);
        self->m_store.removeSyncedClipset(rowId);
    });
}

// ---------------------------------------------------------------------------
// Clips

void ClipsetLocalCache::saveClip(const Clip& clip)
{
    if (m_stopped || !clip.isStored())
        return;
    // The parent is the record of the clip's own set.
    const std::optional<ClipSet> set = [&]() -> std::optional<ClipSet> {
        for (const ClipSet& candidate : m_clips.fetchAllClipsets())
            if (candidate.id() == clip.clipsetId())
                return candidate;
        return std::nullopt;
    }();
    if (!set)
        return;
    if (const auto sending = m_savingClips.constFind(clip.id()); sending != m_savingClips.cend()) {
        // Changed while its save is on its way: sent again after it, unless
        // the record would say what the one on its way says.
        if (changesSentRecord(*sending, clip, *set))
            m_resaveClips.insert(clip.id());
        return;
    }
    const std::optional<CloudRecord> parent =
        performReaderBlock([&]() -> std::optional<CloudRecord> {
            if (!set->recordName.isEmpty())
                if (CachedClipset* cached = cachedClipset(recordID(set->recordName)))
                    return cached->record;
            return std::nullopt;
        });
    if (!parent) {
        // The set's record is on its way (or the next push sends it): the
        // clip follows it.
        m_clipsWaitingForSet[set->id()].insert(clip.id());
        if (!m_savingClipsets.contains(set->id()) && !set->syncStatus)
            saveClipset(*set);
        return;
    }
    sendClipSave(clip, *parent);
}

bool ClipsetLocalCache::changesSentRecord(const CloudRecord& sent, const Clip& clip,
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

void ClipsetLocalCache::sendClipSave(const Clip& clip, const CloudRecord& parent)
{
    const QString name = clip.recordName.isEmpty() ? R::newRecordName() : clip.recordName;
    CloudRecord record = performReaderBlock([&] {
        if (Found found = cachedClip(recordID(name)); found.clip)
            return found.clip->record;
        return CloudRecord(QString(R::clipType), recordID(name));
    });
    const CloudRecordID parentID = parent.recordID();
    const auto refill = [clip, parentID](CloudRecord& r) {
        R::fillClip(r, clip);
        R::setParent(r, parentID);
    };
    refill(record);
    m_savingClips.insert(clip.id(), record);
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
    const qint64 clipId = clip.id();
    const QString oldName = clip.recordName;
    sendSave(record, refill,
             [self, clipId, oldName, parentID](const std::optional<CloudRecord>& saved) {
                 if (saved) {
                     const CloudRecord record = *saved;
                     self->performWriterBlock(
                         [self, record, parentID] { self->cacheClip(parentID, record); });
                     self->m_store.setClipSyncState(clipId, true, record.recordID().recordName());
                 } else {
                     self->m_store.setClipSyncState(clipId, false, oldName);
                 }
                 self->finishClipSave(clipId);
             });
}

void ClipsetLocalCache::finishClipSave(qint64 clipId)
{
    m_savingClips.remove(clipId);
    if (m_stopped || !m_resaveClips.remove(clipId))
        return;
    // Changed again while its save was on its way: send what it is now.
    if (const std::optional<Clip> clip = m_clips.clip(clipId))
        saveClip(*clip);
}

void ClipsetLocalCache::updateClipContent(const Clip& clip)
{
    // Every field goes, not only the data.
    saveClip(clip);
}

void ClipsetLocalCache::updateSystemClip(const Clip& clip)
{
    // The newest-clip mark is this machine's own. A clip already on the
    // server keeps its record as it is: every machine that copies clears
    // the mark of the clip before, and rewriting a record all of them hold
    // for that would only make them overwrite each other. A clip not sent
    // yet goes now, as it is.
    if (!clip.syncStatus)
        saveClip(clip);
}

void ClipsetLocalCache::moveClip(const QDateTime& createdDate, const QString& sourceClipset,
                                 const QString& targetClipset)
{
    Q_UNUSED(sourceClipset);
    if (m_stopped)
        return;
    // The store has moved the row already: it is in the target set now.
    const ClipSet target = m_clips.clipset(targetClipset);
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

void ClipsetLocalCache::deleteClip(const Clip& clip)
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
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
    const qint64 rowId = clip.id();
    const QString recordName = id->recordName();
    sendDelete(*id, [self, rowId, recordName](bool confirmed) {
        if (!confirmed)
            addOfflineDeletedClip(self->m_settings, recordName);
        self->m_store.removeSyncedClip(rowId);
    });
}

void ClipsetLocalCache::deleteQueuedRecord(const QString& recordName,
                                           std::function<void()> confirmed)
{
    if (m_stopped || recordName.isEmpty())
        return;
    sendDelete(recordID(recordName), [confirmed](bool done) {
        if (done && confirmed)
            confirmed();
    });
}
