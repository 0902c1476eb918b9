// The push of the store's unsent state to the sync object.
#include "store/controller/ClipsDBController.h"

#include "store/controller/OfflineDeletionQueues.h"
#include "store/controller/StoreChange.h"
#include "store/controller/StoreSync.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

void ClipsDBController::syncDataFromAppToServer()
{
    if (!onOwnerThread("syncDataFromAppToServer"))
        return;
    // Sync switched off (or the network gone) stops the push at once.
    if (!syncCache())
        return;
    auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return;
    std::stable_sort(clipsets->begin(), clipsets->end(), [](const Clipsets& a, const Clipsets& b) {
        if (a.createdDate.isValid() != b.createdDate.isValid())
            return a.createdDate.isValid();
        return a.createdDate < b.createdDate;
    });

    // Clip sets of one name: the oldest stays and takes the clips of the
    // others, which go (on the server too when they have a record).
    QHash<QString, Clipsets> oldestByName;
    std::vector<Clipsets> kept;
    std::vector<Clipsets> duplicates;
    for (const Clipsets& clipset : *clipsets) {
        auto oldest = oldestByName.constFind(clipset.name);
        if (oldest == oldestByName.constEnd()) {
            oldestByName.insert(clipset.name, clipset);
            kept.push_back(clipset);
        } else {
            duplicates.push_back(clipset);
        }
    }
    if (!duplicates.empty()) {
        StoreConnection* connection = db("syncDataFromAppToServer");
        if (!connection)
            return;
        StoreChange change(*connection, m_defaults);
        QString error = change.error();
        std::vector<Clipsets> toDeleteOnServer;
        for (const Clipsets& duplicate : duplicates) {
            const Clipsets& oldest = oldestByName.value(duplicate.name);
            // The moved clips are sent again under the oldest set's record.
            StoreStatement move =
                connection->prepare("UPDATE clips SET clipset_id = ?1, type = ?2, sync_status = 0 "
                                    "WHERE clipset_id = ?3");
            if (change.isOpen() &&
                !move.bind(1, oldest.id()).bind(2, oldest.name).bind(3, duplicate.id()).run())
                change.fail(move.error());
            if (duplicate.recordName.isEmpty()) {
                if (change.isOpen() &&
                    !ClipRows::deleteClipset(*connection, duplicate.id(), &error))
                    change.fail(error);
            } else {
                toDeleteOnServer.push_back(duplicate);
            }
        }
        if (!change.commit()) {
            qWarning() << "error in syncDataFromAppToServerManullay";
            return;
        }
        for (const Clipsets& duplicate : duplicates) {
            if (historyClipset && historyClipset->id() == duplicate.id())
                historyClipset.reset();
            if (m_volatileClip && m_volatileClip->clipsetId() == duplicate.id())
                m_volatileClip.reset();
        }
        for (const Clipsets& duplicate : toDeleteOnServer) {
            if (ClipsetSyncCache* cache = syncCache())
                cache->deleteClipset(duplicate);
        }
        postClipsChanged(true);
    }

    // Sets before clips, so that a clip's set has its record first.
    for (const Clipsets& clipset : kept) {
        if (clipset.syncStatus)
            continue;
        if (ClipsetSyncCache* cache = syncCache())
            cache->saveClipset(clipset);
    }
    for (const QString& name : getOfflineDeletedClipsets(m_defaults)) {
        ClipsetSyncCache* cache = syncCache();
        if (!cache)
            break;
        UserDefaults* defaults = &m_defaults;
        cache->deleteQueuedRecord(
            name, [defaults, name] { removeOfflineDeletedClipsets(*defaults, name); });
    }
    QString error;
    const auto unsent =
        selectClips(TESS_CLIP_SELECT "WHERE c.sync_status = 0 ORDER BY c.id", {}, &error);
    if (!unsent) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
    } else {
        for (const ClipsDB& clip : *unsent) {
            if (ClipsetSyncCache* cache = syncCache())
                cache->saveClip(clip);
        }
    }
    for (const QString& name : getOfflineDeletedClips(m_defaults)) {
        ClipsetSyncCache* cache = syncCache();
        if (!cache)
            break;
        UserDefaults* defaults = &m_defaults;
        cache->deleteQueuedRecord(name,
                                  [defaults, name] { removeOfflineDeletedClips(*defaults, name); });
    }
}
