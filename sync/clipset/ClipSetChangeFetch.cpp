// The clip-set cache's fetch of the zone's changes and their applying.
#include "sync/clipset/ClipSetLocalCache.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudFetchRecordZoneChangesOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "store/controller/ClipSetEditor.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "store/controller/SyncRecordStore.h"
#include "sync/clipset/SyncRecordFormat.h"
#include "sync/errors/SyncErrorHandling.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace R = SyncRecordFormat;

namespace {

// How long one slice of a fetch's changes may hold the GUI thread.
constexpr qint64 kApplySliceMs = 25;

// The shortest time from one fetch's start to the next one's.
constexpr qint64 kFetchSpacingMs = 500;

// What one fetch gathers, shared by its callbacks and its completion.
struct FetchRun {
    QList<CloudRecord> changed;
    QList<CloudRecordID> deleted;
    QSet<CloudRecordID> deletedSets;
    bool zoneFailed = false;
    bool tokenExpired = false;
};

// A fetch's changes on their way into the cache and the store: deletions
// (of sets first), then sets, then clips, a slice at a time.
struct AppliedFetch {
    QList<CloudRecordID> deleted;
    QSet<CloudRecordID> deletedSets;
    QList<CloudRecord> changed;
    QSet<QString> locallyDeleted;
    // Names of the sets arriving, and of the merged duplicates deleted.
    QSet<QString> arrivingSetNames;
    QSet<QString> retiredSetNames;
    qsizetype next = 0;
    int leftOver = 0;
    bool started = false;
    bool lastSliceDone = false;
};

} // namespace

void ClipSetLocalCache::fetchChanges()
{
    if (m_stopped)
        return;
    if (m_fetching) {
        // One fetch at a time; asks meanwhile make one more after it.
        m_fetchAgain = true;
        return;
    }
    // The next fetch is due shortly; it brings what this ask is about.
    if (m_nextFetchTimer.isActive())
        return;
    // While other machines keep changing the zone (a team copying at the
    // same moment), each fetch gathers what came in a while rather than
    // one push each: a fetch starts a moment after the one before began.
    // The time is read once: read again, it may have passed the spacing,
    // and a timer started with a negative wait never fires (while it counts
    // as active, every later ask would wait for it).
    const qint64 now = m_clock();
    if (m_fetchStartedAt && now - *m_fetchStartedAt < kFetchSpacingMs) {
        m_nextFetchTimer.start(int(kFetchSpacingMs - (now - *m_fetchStartedAt)));
        return;
    }
    m_fetching = true;
    m_fetchStartedAt = now;
    m_confirmedDuringFetch.clear();
    const CloudServerChangeToken token = performReaderBlock([this] { return m_serverChangeToken; });
    const bool wholeZone = token.isNull();

    CloudFetchRecordZoneChangesOperation::ZoneConfiguration configuration;
    configuration.previousServerChangeToken = token;
    auto operation = std::make_shared<CloudFetchRecordZoneChangesOperation>(
        QList<CloudRecordZoneID>{m_zone.zoneID()},
        QHash<CloudRecordZoneID, CloudFetchRecordZoneChangesOperation::ZoneConfiguration>{
            {m_zone.zoneID(), configuration}});
    auto run = std::make_shared<FetchRun>();
    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    operation->recordChangedBlock = [run](const CloudRecord& record) {
        run->changed.append(record);
    };
    operation->recordWithIDWasDeletedBlock = [run](const CloudRecordID& id, const QString& type) {
        run->deleted.append(id);
        if (type == R::clipSetType)
            run->deletedSets.insert(id);
    };
    operation->recordZoneChangeTokensUpdatedBlock =
        [self](const CloudRecordZoneID&, const CloudServerChangeToken& token, const QByteArray&) {
            self->performWriterBlock([self, token] { self->m_serverChangeToken = token; });
        };
    operation->recordZoneFetchCompletionBlock =
        [self, run](const CloudRecordZoneID&, const CloudServerChangeToken& token,
                    const QByteArray&, bool, const std::optional<CloudError>& error) {
            const std::optional<CloudError> failed =
                handleSyncError(error, CloudOperationType::fetchChanges, std::nullopt, false);
            if (error)
                run->zoneFailed = true;
            if (failed && failed->is(CloudErrorCode::ChangeTokenExpired)) {
                run->tokenExpired = true;
                self->performWriterBlock([self] { self->m_serverChangeToken = {}; });
                return;
            }
            self->performWriterBlock([self, token] { self->m_serverChangeToken = token; });
        };
    const CloudRecordZoneID zoneID = m_zone.zoneID();
    operation->fetchRecordZoneChangesCompletionBlock =
        [self, run, wholeZone, zoneID](const std::optional<CloudError>& error) {
            const std::optional<CloudError> failed = handleSyncError(
                error, CloudOperationType::fetchChanges, QList<CloudItemID>{zoneID}, false);
            if (failed)
                qWarning().noquote()
                    << QStringLiteral("Error in fetchRecordZoneChangesCompletionBlock: ") +
                           failed->description();
            if (run->tokenExpired)
                self->m_fetchAgain = true;
            // A server that can't be used now: the fetch, and the push after
            // it, are tried again shortly; nothing is pushed meanwhile.
            if (!self->m_stopped && self->noteFailure(error)) {
                self->m_fetching = false;
                if (self->fetchFinished)
                    self->fetchFinished(false);
                return;
            }
            if (!error)
                self->noteAnswered();
            self->fetchCompleted(wholeZone, error.has_value() || run->zoneFailed, run->changed,
                                 run->deleted, run->deletedSets);
        };
    operation->setDatabase(m_cloudDatabase);
    operationQueue().addOperation(operation);
}

void ClipSetLocalCache::fetchCompleted(bool wholeZone, bool failed,
                                       const QList<CloudRecord>& gathered,
                                       const QList<CloudRecordID>& deleted,
                                       const QSet<CloudRecordID>& deletedSets)
{
    // A record reported changed and deleted in one fetch is a deletion.
    const QSet<CloudRecordID> deletedIDs(deleted.cbegin(), deleted.cend());
    auto apply = std::make_shared<AppliedFetch>();
    // A set's deletion before its clips': a set merged into another one
    // keeps the clips the server deleted with it.
    apply->deletedSets = deletedSets;
    for (const CloudRecordID& id : deleted)
        if (deletedSets.contains(id))
            apply->deleted.append(id);
    for (const CloudRecordID& id : deleted)
        if (!deletedSets.contains(id))
            apply->deleted.append(id);
    // Sets first: a clip's set may come later in the same batch.
    for (const CloudRecord& record : gathered)
        if (record.recordType() == R::clipSetType && !deletedIDs.contains(record.recordID())) {
            apply->changed.append(record);
            apply->arrivingSetNames.insert(R::clipSetName(record));
        }
    for (const CloudRecord& record : gathered)
        if (record.recordType() != R::clipSetType && !deletedIDs.contains(record.recordID()))
            apply->changed.append(record);
    qInfo().noquote() << QStringLiteral("fetchChanges():Deleted %1; Changed %2")
                             .arg(deleted.size())
                             .arg(apply->changed.size());
    // Every record of the zone, when this fetch read them all.
    auto held = std::make_shared<std::pair<QSet<QString>, QSet<QString>>>();
    if (wholeZone && !failed && !m_stopped) {
        for (const CloudRecord& record : std::as_const(apply->changed)) {
            if (record.recordType() == R::clipSetType)
                held->first.insert(record.recordID().recordName());
            else
                held->second.insert(record.recordID().recordName());
        }
        // Marks from before stores were told apart learn whose they are
        // before any record is matched with the rows.
        m_store.claimUnownedSyncMarks(held->first, held->second);
    }

    std::shared_ptr<ClipSetLocalCache> self = shared_from_this();
    performWriterSteps([self, apply] {
        // Sync switched off meanwhile: the rest is not applied, and the
        // settings and the store may already be gone with their owner.
        if (self->m_stopped) {
            apply->leftOver += int(apply->deleted.size() + apply->changed.size() - apply->next);
            apply->next = apply->deleted.size() + apply->changed.size();
            return true;
        }
        if (!apply->started) {
            apply->started = true;
            // Records this machine deleted while offline stay deleted: the
            // push after this fetch deletes them on the server.
            for (const QString& name : getOfflineDeletedClips(self->m_settings))
                apply->locallyDeleted.insert(name);
            for (const QString& name : getOfflineDeletedClipSets(self->m_settings))
                apply->locallyDeleted.insert(name);
        }
        QElapsedTimer slice;
        slice.start();
        {
            // The slice's records find their sets in one reading of the
            // store's.
            const SyncRecordStore::RemoteBatch batch(self->m_store);
            // Sync switched off meanwhile: the rest is not applied.
            while (!self->m_stopped && slice.elapsed() < kApplySliceMs) {
                if (apply->next < apply->deleted.size()) {
                    const CloudRecordID& id = apply->deleted.at(apply->next++);
                    self->applyDeletedRecordID(id, apply->deletedSets.contains(id),
                                               apply->arrivingSetNames, apply->retiredSetNames);
                } else if (const qsizetype i = apply->next - apply->deleted.size();
                           i < apply->changed.size()) {
                    ++apply->next;
                    if (!self->applyChangedRecord(apply->changed.at(i), apply->locallyDeleted))
                        ++apply->leftOver;
                } else {
                    break;
                }
            }
        }
        const qsizetype total = apply->deleted.size() + apply->changed.size();
        if (self->m_stopped) {
            apply->leftOver += int(total - apply->next);
            apply->next = total;
        }
        if (apply->next < total)
            return false;
        // What follows the changes starts on a turn of its own.
        if (!apply->lastSliceDone) {
            apply->lastSliceDone = true;
            if (slice.elapsed() > 0)
                return false;
        }
        if (!apply->deleted.isEmpty() || !apply->changed.isEmpty()) {
            self->postClipSetsChange();
        }
        return true;
    });

    // The rest runs once the changes are in the cache and the store.
    performWriterBlock([self, wholeZone, failed, apply, held] {
        const bool complete = !failed && apply->leftOver == 0;
        if (apply->leftOver > 0) {
            // What had to wait comes again with the next fetch of the
            // whole zone.
            self->m_serverChangeToken = {};
        }
        if (self->m_stopped) {
            self->m_fetching = false;
            return;
        }
        if (!self->historyClipSetRecord())
            self->m_clipSetEditor.createHistoryClipSet();
        if (!self->favoritesClipSetRecord())
            self->m_clipSetEditor.createFavoritesClipSet();
        if (wholeZone && complete) {
            // Records this store held and deleted while this machine was
            // away.
            QSet<QString> clipSets = held->first;
            QSet<QString> clips = held->second;
            clipSets.unite(self->m_confirmedDuringFetch);
            clips.unite(self->m_confirmedDuringFetch);
            self->m_store.removeSyncedRowsWithout(clipSets, clips);
        }
        self->m_store.syncDataFromAppToServer();
        self->m_fetching = false;
        if (self->fetchFinished)
            self->fetchFinished(complete);
        if (self->m_fetchAgain && !self->m_stopped) {
            self->m_fetchAgain = false;
            self->fetchChanges();
        }
    });
}

bool ClipSetLocalCache::applyChangedRecord(const CloudRecord& record,
                                           const QSet<QString>& locallyDeleted)
{
    const QString recordName = record.recordID().recordName();
    if (locallyDeleted.contains(recordName))
        return true;
    QString problem;
    if (record.recordType() == R::clipSetType) {
        const std::optional<RemoteClipSet> clipSet = R::readClipSet(record, &problem);
        if (!clipSet) {
            qWarning().noquote() << QStringLiteral("Skipping ") + problem;
            return false;
        }
        if (CachedClipSet* cached = cachedClipSet(record.recordID()))
            cached->record = record;
        else
            m_clipSets.push_back(CachedClipSet{record, {}});
        m_store.addOrUpdateClipSet(*clipSet);
        return true;
    }
    if (record.recordType() != R::clipType)
        return true;
    const CloudRecordID parentID = R::parentID(record);
    CachedClipSet* parent = parentID.isNull() ? nullptr : cachedClipSet(parentID);
    if (!parent) {
        // Left for later, never deleted on the server here.
        qWarning().noquote() << QStringLiteral("clipsetAndIndex(with:): Failed to find the topic "
                                               "for a changed note! (record %1 waits)")
                                    .arg(recordName);
        return false;
    }
    const std::optional<RemoteClip> clip = R::readClip(record, &problem);
    if (!clip) {
        qWarning().noquote() << QStringLiteral("Skipping ") + problem;
        return false;
    }
    if (!m_store.addOrUpdateClip(*clip, parentID.recordName()))
        return false;
    cacheClip(parentID, record);
    return true;
}

void ClipSetLocalCache::applyDeletedRecordID(const CloudRecordID& id, bool isSet,
                                             const QSet<QString>& arrivingSetNames,
                                             QSet<QString>& retiredSetNames)
{
    CachedClipSet* cached = cachedClipSet(id);
    if (cached || isSet) {
        // A duplicate set that a merge retired: its clips stay.
        const QString retired = m_store.retireDuplicateClipSet(
            id.recordName(), cached ? R::clipSetName(cached->record) : QString(), arrivingSetNames);
        if (!retired.isEmpty()) {
            retiredSetNames.insert(retired);
            removeCachedRecord(id);
            return;
        }
    }
    // A clip that went from the server only with such a set stays.
    if (m_store.keepClipOfRetiredDuplicate(id.recordName(), retiredSetNames)) {
        removeCachedRecord(id);
        return;
    }
    if (cached) {
        m_store.deleteClipSetWithCreatedDate(R::createdDate(cached->record), id.recordName());
        removeCachedRecord(id);
        return;
    }
    if (Found found = cachedClip(id); found.clip) {
        m_store.deleteClipWithCreatedDate(R::createdDate(found.clip->record), id.recordName());
        removeCachedRecord(id);
        return;
    }
    // Not cached (yet): the rows of that record name, if any.
    m_store.deleteClipSetWithCreatedDate(QDateTime(), id.recordName());
    m_store.deleteClipWithCreatedDate(QDateTime(), id.recordName());
}
