// Taking clips out of the store: one clip, the clips of a fixed set, the
// clips beyond a limit, everything.

#include "store/controller/ClipStore.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/controller/StoreChange.h"
#include "store/controller/StoreEvents.h"
#include "store/controller/StoreSync.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>

// How one clip leaves the store (inside an open change):
//  - a clip that never had a record on the server is simply deleted;
//  - while the sync condition holds, the sync object's clip-set cache
//    deletes the record and then the row (the capture deletes the row at
//    once and lets the cache delete the record);
//  - otherwise the row is deleted and its record name queued, so the next
//    push deletes the record on the server.
// With the sync condition holding but no clip-set cache yet, only the
// capture deletes; the other rules leave the clip where it is.
bool ClipStore::removeClip(StoreChange& change, const Clip& clip, Removal rule)
{
    if (clip.isVolatile()) {
        change.afterCommit([this] { m_volatileClip.reset(); });
        return true;
    }
    const auto deleteRow = [&] {
        QString error;
        if (!ClipRows::deleteClip(change.connection(), clip.id(), &error))
            change.fail(error);
    };
    const bool neverSynced = !clip.syncStatus && clip.recordName.isNull();
    if (rule == Removal::singleClip && neverSynced) {
        deleteRow();
        return true;
    }
    const bool sync = syncConditionHolds();
    ClipSetSyncCache* cache = sync ? m_syncCoordinator->clipSetCache() : nullptr;
    if (rule == Removal::capture) {
        deleteRow();
        if (cache)
            change.afterCommit([cache, clip] { cache->deleteClip(clip); });
        else if (!clip.recordName.isNull())
            change.queueOfflineClip(clip.recordName);
        return true;
    }
    if (sync) {
        if (cache)
            change.afterCommit([cache, clip] { cache->deleteClip(clip); });
        return false;
    }
    if (!clip.recordName.isNull())
        change.queueOfflineClip(clip.recordName);
    deleteRow();
    return true;
}

// ---------------------------------------------------------------------------
// One clip

void ClipStore::deleteClip(qint64 clipId, bool refreshMenu)
{
    StoreConnection* connection = db("deleteClip");
    if (!connection)
        return;
    const std::optional<Clip> clip = lookUp(clipId);
    if (!clip)
        return;
    StoreChange change(*connection, m_settings);
    removeClip(change, *clip, Removal::singleClip);
    if (!change.commit()) {
        qWarning() << "Error in deleting clip";
        return;
    }
    postClipsChanged(refreshMenu);
}

void ClipStore::deleteClip(const QDateTime& createdDate, bool refreshMenu)
{
    if (const std::optional<Clip> clip = lookUp(createdDate, QString()))
        deleteClip(clip->id(), refreshMenu);
}

std::optional<Clip> ClipStore::clipWithHash(qint64 hashKey, const QString& clipSetName,
                                            bool* failed)
{
    *failed = false;
    QString error;
    const std::optional<ClipSet> clipSet = firstClipSetNamed(clipSetName, &error);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
        *failed = true;
        return std::nullopt;
    }
    if (!clipSet)
        return std::nullopt;
    // The clip shown as clip 0 comes first.
    if (m_volatileClip && m_volatileClip->clipSetId() == clipSet->id() &&
        m_volatileClip->hashKey == hashKey)
        return m_volatileClip;
    auto clips = selectClips(
        TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 AND c.hash_key = ?2 "
                         "ORDER BY c.id LIMIT 1",
        [&](StoreStatement& s) { s.bind(1, clipSet->id()).bind(2, hashKey); }, &error);
    if (!clips) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
        *failed = true;
        return std::nullopt;
    }
    if (clips->empty())
        return std::nullopt;
    return clips->front();
}

void ClipStore::deleteClipByHashKey(qint64 hashKey, const QString& clipSetName)
{
    StoreConnection* connection = db("deleteClipByHashKey");
    if (!connection)
        return;
    bool failed = false;
    const std::optional<Clip> clip = clipWithHash(hashKey, clipSetName, &failed);
    if (!clip)
        return;
    StoreChange change(*connection, m_settings);
    removeClip(change, *clip, Removal::singleClip);
    if (!change.commit())
        qWarning() << "Error in deleting clip";
}

void ClipStore::removeClipByHashKey(qint64 hashKey, const QString& clipSetName)
{
    StoreConnection* connection = db("removeClipByHashKey");
    if (!connection)
        return;
    bool failed = false;
    const std::optional<Clip> clip = clipWithHash(hashKey, clipSetName, &failed);
    if (failed)
        return;
    if (!clip) {
        qWarning() << "did not find clip";
        return;
    }
    StoreChange change(*connection, m_settings);
    removeClip(change, *clip, Removal::singleClip);
    if (!change.commit()) {
        qWarning() << "Error in deleting clip";
        return;
    }
    Q_EMIT m_events.clipDeleted(clipSetName, *clip);
}

// ---------------------------------------------------------------------------
// Purges

void ClipStore::removeAllClipsOf(QLatin1StringView clipSetName, const char* failureLine)
{
    StoreConnection* connection = db("removeAllClips");
    if (!connection)
        return;
    QString error;
    const std::optional<ClipSet> clipSet = firstClipSetNamed(clipSetName, &error);
    if (!error.isEmpty()) {
        qWarning().noquote() << QLatin1String(failureLine) + error;
        return;
    }
    if (!clipSet)
        return;
    StoreChange change(*connection, m_settings);
    for (const Clip& clip : cliplist(*clipSet))
        removeClip(change, clip, Removal::purge);
    if (!change.commit()) {
        qWarning().noquote() << QLatin1String(failureLine) + change.error();
        return;
    }
    postClipsChanged(true);
}

void ClipStore::removeAllHistoryClips()
{
    removeAllClipsOf(ClipSetName::History, "Error in removing all history clips: ");
}

void ClipStore::removeAllFavoriteClips()
{
    removeAllClipsOf(ClipSetName::Favorites, "Error in removing all favorite clips: ");
}

void ClipStore::removeClipsExceedingLimit(int limit)
{
    const QString failure = QStringLiteral("Error in removing clips exceeding limit: ");
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return;
    StoreConnection* connection = db("removeClipsExceedingLimit");
    if (!connection)
        return;
    limit = std::max(limit, 0);
    // One change for every set: the pages the sets share are written once,
    // and a failure leaves every set as it was.
    StoreChange change(*connection, m_settings);
    for (const ClipSet& clipSet : *clipSets) {
        // Only the clips in the file count; the one kept in memory stays.
        std::vector<Clip> clips = cliplist(clipSet, ClipOrder::newestFirst);
        std::erase_if(clips, [](const Clip& clip) { return clip.isVolatile(); });
        for (auto it = clips.begin() + std::min(qsizetype(limit), qsizetype(clips.size()));
             it != clips.end() && !change.failed(); ++it)
            removeClip(change, *it, Removal::purge);
    }
    if (!change.commit())
        qWarning().noquote() << failure + change.error();
}

void ClipStore::removeAllData()
{
    StoreConnection* connection = db("removeAllData");
    if (!connection)
        return;
    StoreChange change(*connection, m_settings);
    if (change.isOpen() &&
        !connection->execute("DELETE FROM clips; DELETE FROM clipsets;", nullptr))
        change.fail(connection->lastError());
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Error in removing all data: ") + change.error();
        return;
    }
    m_volatileClip.reset();
    m_historyClipSet.reset();
    m_importedClipSet.reset();
    Q_EMIT m_events.menuContentChanged();
    ensureDefaultClipSets();
}
