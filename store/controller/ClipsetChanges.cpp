// Creating, importing, renaming and deleting clip sets, within the user's
// limit ("ClipSetLimit") and the fixed maximum of 250 sets.

#include "store/controller/ClipStore.h"

#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "store/controller/StoreChange.h"
#include "store/controller/StoreEvents.h"
#include "store/controller/StoreSync.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>

namespace {

// Gives a null string when the key is missing or holds another type, so a number is not turned
// into text; importClipset() tells an absent name by isNull().
QString stringValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The counterpart of stringValue() for dates: anything but a real QDateTime, a date written as
// text included, comes out as an invalid date.
QDateTime dateValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

} // namespace

QDateTime ClipStore::freshDate()
{
    // Clips and sets are named by their creation instant: two made within
    // one millisecond (a routed copy and its History clip) get distinct ones.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Also covers a clock that was set back. With 1000 handed out last and the clock at 990 or
    // 1000, this call gives 1001 and the next one at least 1002.
    if (ms <= m_lastFreshMs)
        ms = m_lastFreshMs + 1;
    m_lastFreshMs = ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The one insert the creating and importing functions below share: row, commit, then the sync
// cache. It sends no menu signal; callers that need one emit it themselves. `created` is written
// on success only.
bool ClipStore::insertClipset(const ClipSet& clipset, const QString& failureLine, bool withError,
                              ClipSet* created)
{
    StoreConnection* connection = db("insert clip set");
    if (!connection)
        return false;
    StoreChange change(*connection, m_settings);
    QString error = change.error();
    qint64 id = 0;
    if (change.isOpen())
        id = ClipRows::insertClipset(*connection, clipset, &error);
    // An id of 0 means that nothing was inserted, and commit() is then not tried. The insert's own
    // error text goes first; the change's error is used only when that is empty.
    if (id == 0 || !change.commit()) {
        if (error.isEmpty())
            error = change.error();
        qWarning().noquote() << (withError ? failureLine + error : failureLine);
        return false;
    }
    // The caller's set has no row id yet. The copy takes the new one, so that both the cache and
    // `created` get a set that can be found in the store.
    ClipSet stored = clipset;
    ClipRows::setIdentity(stored, id);
    if (ClipsetSyncCache* cache = syncCache())
        cache->saveClipset(stored);
    if (created)
        *created = stored;
    return true;
}

ClipSet ClipStore::newClipsetNamed(const QString& name)
{
    ClipSet clipset;
    clipset.name = name;
    clipset.createdDate = freshDate();
    clipset.updatedDate = QDateTime::currentDateTimeUtc();
    // freshDate() can run ahead of the clock: if it moved 1000 on to 1001 while the clock still
    // reads 1000, the update date is raised to 1001, so that no set is updated before it was
    // created.
    if (clipset.updatedDate < clipset.createdDate)
        clipset.updatedDate = clipset.createdDate;
    return clipset;
}

// Can be called again without harm: a set of that name already there counts as success. When the
// sets can't be read it gives up instead of inserting, since the name might be taken.
bool ClipStore::createDefaultClipset(QLatin1StringView name, const char* failureLine)
{
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return false;
    for (const ClipSet& candidate : *clipsets) {
        if (candidate.name == name)
            return true;
    }
    return insertClipset(newClipsetNamed(name), QLatin1String(failureLine), false);
}

void ClipStore::createHistoryClipset()
{
    createDefaultClipset(ClipSetName::History, "Error creating history clipsets.");
}

void ClipStore::createFavoritesClipset()
{
    createDefaultClipset(ClipSetName::Favorites, "Error creating favourite clipsets.");
}

// Goes straight to the insert, without createDefaultClipset()'s look for the name. The menu signal
// follows only a committed insert.
void ClipStore::createOldHistoryClipset()
{
    if (insertClipset(newClipsetNamed(ClipSetName::LegacyHistory),
                      QStringLiteral("Error creating Old Tessarine clipsets."), false))
        Q_EMIT m_events.menuContentChanged();
}

// Makes the folder's set the import target, using the one already there if its name matches, so a
// second import of the same folder lands in the same set. On failure the earlier target stays.
bool ClipStore::createOldArchiveClipset(const QString& folderName)
{
    const QString name = QStringLiteral("Old Ra Dav %1").arg(folderName);
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return false;
    for (const ClipSet& candidate : *clipsets) {
        if (candidate.name == name) {
            m_importedClipset = candidate;
            return true;
        }
    }
    ClipSet created;
    if (!insertClipset(newClipsetNamed(name), QStringLiteral("Error creating new Clip Set: "), true,
                       &created))
        return false;
    Q_EMIT m_events.menuContentChanged();
    m_importedClipset = created;
    return true;
}

// Returns 0 when the store can't be read or written, 1 when the set was added or its name already
// exists, and 2 when the fixed maximum is reached and nothing was added.
int ClipStore::importClipset(const QVariantMap& dictionary)
{
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return 0;
    const qint64 count = qint64(clipsets->size());
    const qint64 limit = m_settings.integerForKey(DefaultsKey::ClipSetLimit);
    // At the maximum nothing is inserted, but a lower user limit is raised to the maximum, as the
    // store already holds that many sets.
    if (count >= kMaxClipsets) {
        if (limit < kMaxClipsets) {
            m_settings.setInteger(DefaultsKey::ClipSetLimit, kMaxClipsets);
            m_settings.synchronize();
        }
        return 2;
    }
    const QString name = stringValue(dictionary, QStringLiteral("name"));
    if (!name.isNull()) {
        for (const ClipSet& candidate : *clipsets) {
            if (candidate.name == name)
                return 1;
        }
    }
    ClipSet clipset;
    // A set without a name is called after the number of sets before the insert: with 7 sets
    // there, it becomes "Clip Set 7".
    clipset.name = name.isNull() ? QStringLiteral("Clip Set %1").arg(count) : name;
    clipset.createdDate = dateValue(dictionary, QStringLiteral("createdDate"));
    clipset.updatedDate = dateValue(dictionary, QStringLiteral("updatedDate"));
    clipset.recordName = stringValue(dictionary, QStringLiteral("recordName"));
    // The set may bring a record name with it, but its state here has not been sent, so it starts
    // as not synchronised.
    clipset.syncStatus = false;
    if (!insertClipset(clipset, QStringLiteral("Error adding clipset from importing: "), true))
        return 0;
    Q_EMIT m_events.menuContentChanged();
    // `count` is from before the insert. With a limit of 10 and 10 sets, the import makes 11, and
    // 10 < 11 lifts the limit to 60. The sum may pass the fixed maximum, which is checked
    // separately here and in addClipset().
    if (limit < count + 1) {
        m_settings.setInteger(DefaultsKey::ClipSetLimit, limit + 50);
        m_settings.synchronize();
    }
    return 1;
}

bool ClipStore::addClipset(const QString& name)
{
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return false;
    const qint64 count = qint64(clipsets->size());
    const qint64 limit = m_settings.integerForKey(DefaultsKey::ClipSetLimit);
    // A limit of 0 or less means no user limit. At the fixed maximum the message differs, because
    // raising the setting would not make room.
    if (limit > 0 && count >= limit) {
        if (count >= kMaxClipsets)
            showMessageAlert(m_alert, AlertText::ClipSetCreateLimitReached);
        else
            showAlert(m_alert, QStringLiteral("Tessarine"), AlertText::ClipSetLimitReached);
        return false;
    }
    // Reached when the user limit is off or set above the maximum, for instance 300 with 250 sets.
    if (count >= kMaxClipsets) {
        showMessageAlert(m_alert, AlertText::ClipSetCreateLimitReached);
        return false;
    }
    for (const ClipSet& candidate : *clipsets) {
        if (candidate.name == name) {
            showAlert(m_alert, QStringLiteral("Tessarine"),
                      QStringLiteral("Error Same name clipset already exist"));
            return false;
        }
    }
    if (!insertClipset(newClipsetNamed(name), QStringLiteral("Error creating new Clip Set: "),
                       true))
        return false;
    Q_EMIT m_events.menuContentChanged();
    return true;
}

// Each matching set is renamed in a transaction of its own, so a failure stops the loop but leaves
// earlier renames in place.
void ClipStore::renameClipset(const QString& oldName, const QString& newName)
{
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return;
    StoreConnection* connection = db("renameClipset");
    if (!connection)
        return;
    for (ClipSet clipset : *clipsets) {
        if (clipset.name != oldName)
            continue;
        clipset.name = newName;
        clipset.syncStatus = false;
        clipset.updatedDate = QDateTime::currentDateTimeUtc();
        StoreChange change(*connection, m_settings);
        QString error;
        // A failure is noted in the change, and the commit() test below is the one place that
        // reports it and leaves.
        if (!change.isOpen() || !ClipRows::updateClipset(*connection, clipset, &error))
            change.fail(error);
        if (!change.commit()) {
            qWarning() << "Error in updating clipset";
            return;
        }
        // Clips record the name of the set they were made in or moved to.
        if (m_historyClipset && m_historyClipset->id() == clipset.id())
            m_historyClipset = clipset;
        Q_EMIT m_events.menuContentChanged();
        // The set already carries its new name here, so the old one is passed along separately.
        if (ClipsetSyncCache* cache = syncCache()) {
            // The sync object renames one record per call.
            cache->updateClipset(clipset, oldName);
            return;
        }
    }
}

// Acts on the first set of that name. While the sync condition holds, true means only that the
// deletion was requested: the row is still there on return.
bool ClipStore::deleteClipset(const QString& name)
{
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return false;
    const ClipSet* target = nullptr;
    for (const ClipSet& candidate : *clipsets) {
        if (candidate.name == name) {
            target = &candidate;
            break;
        }
    }
    if (!target)
        return false;
    if (name == ClipSetName::History)
        m_historyClipset.reset();

    if (syncConditionHolds()) {
        // The sync object deletes the set's record (and with it the clips'
        // records) and then the row; until then the set stays.
        if (ClipsetSyncCache* cache = m_syncCoordinator->clipsetCache()) {
            // A clip kept in memory only is never handed to sync, so it is skipped. The stored
            // clips go to the cache before their set.
            for (const Clip& clip : cliplist(*target)) {
                if (!clip.isVolatile())
                    cache->deleteClip(clip);
            }
            cache->deleteClipset(*target);
        }
        return true;
    }
    StoreConnection* connection = db("deleteClipset");
    if (!connection)
        return false;
    StoreChange change(*connection, m_settings);
    QString error;
    if (change.isOpen() && !ClipRows::deleteClipset(*connection, target->id(), &error))
        change.fail(error);
    // Queued inside the same change as the row's deletion, so the two are committed together. A
    // set without a record name has nothing to delete on the server.
    if (!target->recordName.isNull())
        change.queueOfflineClipset(target->recordName);
    if (!change.commit()) {
        qWarning() << "Error in deleting clip";
        return false;
    }
    // The in-memory clip has no row, so deleting the set's rows can't remove it; left here, it
    // would point to a set that is gone.
    if (m_volatileClip && m_volatileClip->clipsetId() == target->id())
        m_volatileClip.reset();
    Q_EMIT m_events.menuContentChanged();
    return true;
}

// One transaction covers all the sets: a failure at any of them leaves every set and clip stored.
void ClipStore::removeAllClipsets()
{
    const auto clipsets = fetchClipsetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipsets)
        return;
    StoreConnection* connection = db("removeAllClipsets");
    if (!connection)
        return;
    StoreChange change(*connection, m_settings);
    if (!change.isOpen()) {
        qWarning() << "Error Removing all clipsets";
        return;
    }
    ClipsetSyncCache* cache = syncCache();
    for (const ClipSet& clipset : *clipsets) {
        const bool fixedSet =
            clipset.name == ClipSetName::History || clipset.name == ClipSetName::Favorites;
        if (fixedSet) {
            // The fixed sets stay, empty. Their clips' records are deleted on
            // the server too, or queued for it.
            for (const Clip& clip : cliplist(clipset))
                removeClip(change, clip, Removal::capture);
            continue;
        }
        QString error;
        if (syncConditionHolds()) {
            // The set's record takes its clips' records with it on the
            // server; the sync object deletes the set's row when the server
            // has answered. Its clips leave now.
            StoreStatement clips = connection->prepare("DELETE FROM clips WHERE clipset_id = ?1");
            if (!clips.bind(1, clipset.id()).run())
                change.fail(clips.error());
            if (cache) {
                const ClipSet handed = clipset;
                // Waits for the commit, so that the server is not told of a deletion that was
                // rolled back. The callback holds its own copy of the set and doesn't depend on
                // the loop.
                change.afterCommit([cache, handed] { cache->deleteClipset(handed); });
            }
            continue;
        }
        if (!ClipRows::deleteClipset(*connection, clipset.id(), &error))
            change.fail(error);
        if (!clipset.recordName.isNull())
            change.queueOfflineClipset(clipset.recordName);
    }
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Error Removing all clipsets ") + change.error();
        return;
    }
    // Cleared only after the commit; on a failed change both still match the store. The history
    // set is forgotten although its row stays, and has to be fetched anew.
    m_historyClipset.reset();
    m_volatileClip.reset();
    postClipsChanged(true);
}
