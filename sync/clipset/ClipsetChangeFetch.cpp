// The clip-set cache's fetch of the zone's changes and their applying.
#include "sync/clipset/ClipsetLocalCache.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudFetchRecordZoneChangesOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "store/controller/ClipsDBController.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "sync/clipset/CloudKitRecords.h"
#include "sync/errors/CloudKitErrorHandling.h"

#include <QDebug>

#include <algorithm>

namespace R = CloudKitRecords;

namespace {

// What one fetch gathers, shared by its callbacks and its completion.
struct FetchRun {
    // Gathered in arrival order and not applied until fetchCompleted(), where a name that also
    // stands in the deleted list drops out.
    QList<CloudRecord> changed;
    QList<CloudRecordID> deleted;
    // Set by any error on the zone, so the fetch counts as incomplete even when the operation as a
    // whole ends without one.
    bool zoneFailed = false;
    bool tokenExpired = false;
};

} // namespace

// Starts one asynchronous fetch from the stored change token. The callbacks only gather into a
// shared FetchRun; the completion hands it to fetchCompleted(), which applies it and clears
// m_fetching. Until then further calls only set m_fetchAgain, so ten asks during one fetch lead to
// a single extra one.
void ClipsetLocalCache::fetchChanges()
{
    if (m_stopped)
        return;
    if (m_fetching) {
        // One fetch at a time; asks meanwhile make one more after it.
        m_fetchAgain = true;
        return;
    }
    m_fetching = true;
    // Emptied per fetch, as the names in it excuse records from the clean-up in fetchCompleted()
    // that this fetch may not have listed.
    m_confirmedDuringFetch.clear();
    const CloudServerChangeToken token = performReaderBlock([this] { return m_serverChangeToken; });
    // Decided before the operation runs, because the callbacks below replace m_serverChangeToken
    // while it is under way. A null token makes the server report every record of the zone.
    const bool wholeZone = token.isNull();

    CloudFetchRecordZoneChangesOperation::ZoneConfiguration configuration;
    configuration.previousServerChangeToken = token;
    auto operation = std::make_shared<CloudFetchRecordZoneChangesOperation>(
        QList<CloudRecordZoneID>{m_zone.zoneID()},
        QHash<CloudRecordZoneID, CloudFetchRecordZoneChangesOperation::ZoneConfiguration>{
            {m_zone.zoneID(), configuration}});
    auto run = std::make_shared<FetchRun>();
    // The callbacks hold the cache by this strong reference, so it lives until the operation lets
    // go of them.
    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
    operation->recordChangedBlock = [run](const CloudRecord& record) {
        run->changed.append(record);
    };
    operation->recordWithIDWasDeletedBlock = [run](const CloudRecordID& id, const QString&) {
        run->deleted.append(id);
    };
    operation->recordZoneChangeTokensUpdatedBlock =
        [self](const CloudRecordZoneID&, const CloudServerChangeToken& token, const QByteArray&) {
            // The token moves on before the records gathered so far are applied. The server won't
            // report those again for the newer token, which is why fetchCompleted() gets them even
            // after a failure.
            self->performWriterBlock([self, token] { self->m_serverChangeToken = token; });
        };
    operation->recordZoneFetchCompletionBlock =
        [self, run](const CloudRecordZoneID&, const CloudServerChangeToken& token,
                    const QByteArray&, bool, const std::optional<CloudError>& error) {
            const std::optional<CloudError> failed = handleCloudKitError(
                error, CloudKitOperationType::fetchChanges, std::nullopt, false);
            // Tests the raw error, not the handler's result, so an error the handler answers with
            // nothing still marks the zone as failed.
            if (error)
                run->zoneFailed = true;
            // An expired token can't be continued from. It is emptied and the return keeps the
            // assignment below from filling it again, so the repeat fetch asked for in the
            // completion block covers the whole zone.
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
            const std::optional<CloudError> failed = handleCloudKitError(
                error, CloudKitOperationType::fetchChanges, QList<CloudItemID>{zoneID}, false);
            if (failed)
                qWarning().noquote()
                    << QStringLiteral("Error in fetchRecordZoneChangesCompletionBlock: ") +
                           failed->description();
            // fetchCompleted() acts on this flag at its very end, after m_fetching is cleared;
            // until then a direct call to fetchChanges() would start nothing.
            if (run->tokenExpired)
                self->m_fetchAgain = true;
            self->fetchCompleted(wholeZone, error.has_value() || run->zoneFailed, run->changed,
                                 run->deleted);
        };
    operation->setDatabase(m_cloudKitDB);
    operationQueue().addOperation(operation);
}

// Applies what a fetch gathered, in writer blocks: deletions, then changes, then the closing steps
// that depend on both. The failed flag doesn't stop the applying; it only rules out the clean-up
// of rows missing on the server.
void ClipsetLocalCache::fetchCompleted(bool wholeZone, bool failed,
                                       const QList<CloudRecord>& gathered,
                                       const QList<CloudRecordID>& deleted)
{
    // A record reported changed and deleted in one fetch is a deletion.
    QList<CloudRecord> changed;
    for (const CloudRecord& record : gathered)
        if (!deleted.contains(record.recordID()))
            changed.append(record);

    std::shared_ptr<ClipsetLocalCache> self = shared_from_this();
    // Counts the records that couldn't be applied. It is shared so that each block holds it itself
    // and the last one reads the sum.
    auto leftOver = std::make_shared<int>(0);
    // Deletions go first: a clip moved out of a deleted set leaves the cache with that set, and
    // its changed record then files it under the new parent.
    if (!deleted.isEmpty())
        performWriterBlock(
            [self, deleted, leftOver] { *leftOver += self->applyDeletedRecordIDs(deleted); });
    performWriterBlock(
        [self, changed, leftOver] { *leftOver += self->applyChangedRecords(changed); });
    qInfo().noquote() << QStringLiteral("fetchChanges():Deleted %1; Changed %2")
                             .arg(deleted.size())
                             .arg(changed.size());

    // The rest runs once the changes are in the cache and the store.
    performWriterBlock([self, wholeZone, failed, changed, leftOver] {
        // With 10 changed records and one clip whose set is unknown, the count is 1: the fetch is
        // incomplete, the token is emptied and no rows are cleaned up.
        const bool complete = !failed && *leftOver == 0;
        if (*leftOver > 0) {
            // What had to wait comes again with the next fetch of the
            // whole zone.
            self->m_serverChangeToken = {};
        }
        if (self->m_stopped) {
            self->m_fetching = false;
            return;
        }
        // Looked up only after the changes are applied, so a set that has just arrived from the
        // server is found by its name and not created again.
        if (!self->historyClipsetRecord())
            self->m_store.createHistoryClipset();
        if (!self->favoritesClipsetRecord())
            self->m_store.createFavoritesClipset();
        // Needs a full, fully applied listing. After a fetch from a token, the list holds only
        // what changed since, and rows for all the unchanged records would look deleted.
        if (wholeZone && complete) {
            // Records deleted elsewhere while this machine was away.
            QSet<QString> clipsets;
            QSet<QString> clips;
            for (const CloudRecord& record : changed) {
                if (record.recordType() == R::clipsetType)
                    clipsets.insert(record.recordID().recordName());
                else
                    clips.insert(record.recordID().recordName());
            }
            // Records confirmed while the fetch ran may be missing from its listing, yet they
            // exist on the server. The names carry no type, so they join both sets.
            clipsets.unite(self->m_confirmedDuringFetch);
            clips.unite(self->m_confirmedDuringFetch);
            self->m_store.removeSyncedRowsWithout(clipsets, clips);
        }
        // Runs while m_fetching is still set, so a fetch asked for during the push is noted and
        // starts below.
        self->m_store.syncDataFromAppToServer();
        self->m_fetching = false;
        if (self->fetchFinished)
            self->fetchFinished(complete);
        // m_stopped is read again because fetchFinished may have called stop(). The flag is
        // cleared first, or every fetch would be followed by another.
        if (self->m_fetchAgain && !self->m_stopped) {
            self->m_fetchAgain = false;
            self->fetchChanges();
        }
    });
}

// Returns how many records had to wait; anything above zero makes the caller empty the change
// token. One bad record doesn't hold up the rest of the batch.
int ClipsetLocalCache::applyChangedRecords(const QList<CloudRecord>& changed)
{
    if (changed.isEmpty())
        return 0;
    // Sets first: a clip's set may come later in the same batch.
    QList<CloudRecord> ordered;
    for (const CloudRecord& record : changed)
        if (record.recordType() == R::clipsetType)
            ordered.append(record);
    for (const CloudRecord& record : changed)
        if (record.recordType() != R::clipsetType)
            ordered.append(record);

    // Records this machine deleted while offline stay deleted: the push
    // after this fetch deletes them on the server.
    const QStringList goneClips = getOfflineDeletedClips(m_defaults);
    const QStringList goneClipsets = getOfflineDeletedClipsets(m_defaults);
    int leftOver = 0;
    for (const CloudRecord& record : ordered) {
        const QString recordName = record.recordID().recordName();
        // Not counted as left over: the skip is intended and must not force a fetch of the whole
        // zone.
        if (goneClips.contains(recordName) || goneClipsets.contains(recordName))
            continue;
        QString problem;
        if (record.recordType() == R::clipsetType) {
            const std::optional<RemoteClipset> clipset = R::readClipset(record, &problem);
            if (!clipset) {
                qWarning().noquote() << QStringLiteral("Skipping ") + problem;
                ++leftOver;
                continue;
            }
            // Only the record is replaced in a cached set, so the clips already filed under it
            // stay.
            if (CKClipset* cached = cachedClipset(record.recordID()))
                cached->record = record;
            else
                m_clipsets.push_back(CKClipset{record, {}});
            m_store.addOrUpdateClipset(*clipset);
        } else if (record.recordType() == R::clipType) {
            const CloudRecordID parentID = R::parentID(record);
            CKClipset* parent = parentID.isNull() ? nullptr : cachedClipset(parentID);
            // As sets were handled first, a missing parent here is neither in the cache nor
            // readable in this batch.
            if (!parent) {
                // Left for later, never deleted on the server here.
                qWarning().noquote()
                    << QStringLiteral("clipsetAndIndex(with:): Failed to find the topic "
                                      "for a changed note! (record %1 waits)")
                           .arg(record.recordID().recordName());
                ++leftOver;
                continue;
            }
            const std::optional<RemoteClip> clip = R::readClip(record, &problem);
            if (!clip) {
                qWarning().noquote() << QStringLiteral("Skipping ") + problem;
                ++leftOver;
                continue;
            }
            // The store comes before the cache: a clip it doesn't take is left uncached and
            // counted.
            if (!m_store.addOrUpdateClip(*clip, parentID.recordName())) {
                ++leftOver;
                continue;
            }
            // Also handles a move: a clip cached under another set is taken out there before it is
            // filed under this parent.
            cacheClip(parentID, record);
        }
    }
    postChangeNotification(QString(NotificationName::UpdateGUI),
                           QString(UpdateGUIMessage::RefreshGUI));
    postChangeNotification(QString(NotificationName::refreshMainMenu));
    return leftOver;
}

// Deletions come as bare record IDs, so the cache is asked whether each is a set or a clip.
// Returns 0 because no deletion is ever left waiting.
int ClipsetLocalCache::applyDeletedRecordIDs(const QList<CloudRecordID>& deleted)
{
    for (const CloudRecordID& id : deleted) {
        if (CKClipset* cached = cachedClipset(id)) {
            // The store goes first, since it needs the creation date from the cached record, and
            // removing that record invalidates the pointer. The set's cached clips go with it;
            // their own IDs, if also listed, take the uncached path below.
            m_store.deleteClipsetWithCreatedDate(R::createdDate(cached->record), id.recordName());
            removeCachedRecord(id);
            continue;
        }
        if (Found found = cachedClip(id); found.clip) {
            m_store.deleteClipWithCreatedDate(R::createdDate(found.clip->record), id.recordName());
            removeCachedRecord(id);
            continue;
        }
        // Not cached (yet): the rows of that record name, if any.
        m_store.deleteClipsetWithCreatedDate(QDateTime(), id.recordName());
        // Without a cached record neither type nor date is known, so both kinds are tried with an
        // invalid date and the record name.
        m_store.deleteClipWithCreatedDate(QDateTime(), id.recordName());
    }
    postChangeNotification(QString(NotificationName::UpdateGUI),
                           QString(UpdateGUIMessage::RefreshGUI));
    postChangeNotification(QString(NotificationName::refreshMainMenu));
    return 0;
}
