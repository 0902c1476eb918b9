// The push of the store's unsent state to the sync object.
#include "store/controller/ClipStore.h"

#include "store/controller/DuplicateClipSets.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "store/controller/StoreSync.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

void ClipStore::syncDataFromAppToServer()
{
    if (!onOwnerThread("syncDataFromAppToServer"))
        return;
    // Sync switched off (or the network gone) stops the push at once.
    if (!syncCache())
        return;
    auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return;
    // The set of each name that stays comes first.
    std::sort(clipSets->begin(), clipSets->end(), staysBeforeDuplicate);

    // Clip sets of one name: the one that stays takes the clips of the
    // others, which go here at once and from the server after the push.
    QHash<QString, ClipSet> survivorByName;
    std::vector<ClipSet> kept;
    std::vector<ClipSet> duplicates;
    for (const ClipSet& clipSet : *clipSets) {
        if (survivorByName.contains(clipSet.name)) {
            duplicates.push_back(clipSet);
        } else {
            survivorByName.insert(clipSet.name, clipSet);
            kept.push_back(clipSet);
        }
    }
    if (!duplicates.empty() && !mergeDuplicateClipSets(duplicates, survivorByName))
        return;

    // Sets before clips, so that a clip's set has its record first.
    for (const ClipSet& clipSet : kept) {
        if (clipSet.syncStatus)
            continue;
        if (ClipSetSyncCache* cache = syncCache())
            cache->saveClipSet(clipSet);
    }
    QString error;
    const auto unsent =
        selectClips(TESS_CLIP_SELECT "WHERE c.sync_status = 0 ORDER BY c.id", {}, &error);
    if (!unsent) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + error;
    } else {
        for (const Clip& clip : *unsent) {
            if (ClipSetSyncCache* cache = syncCache())
                cache->saveClip(clip);
        }
    }
    // Queued set deletions are asked for after the clips' saves, so that a
    // clip moved out of a merged set is mostly under its new set before the
    // old one goes (and when not, the fetch of that deletion keeps it).
    for (const QString& name : getOfflineDeletedClipSets(m_settings)) {
        ClipSetSyncCache* cache = syncCache();
        if (!cache)
            break;
        Settings* settings = &m_settings;
        cache->deleteQueuedRecord(
            name, [settings, name] { removeOfflineDeletedClipSets(*settings, name); });
    }
    for (const QString& name : getOfflineDeletedClips(m_settings)) {
        ClipSetSyncCache* cache = syncCache();
        if (!cache)
            break;
        Settings* settings = &m_settings;
        cache->deleteQueuedRecord(name,
                                  [settings, name] { removeOfflineDeletedClips(*settings, name); });
    }
}
