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

// Gives a null string when the key is missing or holds another type. No conversion is tried, so a
// number under "name" counts as no name at all, and importClipSet() tells the two cases apart with
// isNull().
QString stringValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// As strict as stringValue(): a date written as text is not parsed. A missing or differently typed
// value gives an invalid QDateTime, and importClipSet() stores that as it is.
QDateTime dateValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

} // namespace

// Gives strictly rising instants in UTC. This relies on the store being used on one thread, since
// m_lastFreshMs is read and written without a lock.
QDateTime ClipStore::freshDate()
{
    // Clips and sets are named by their creation instant: two made within
    // one millisecond (a routed copy and its History clip) get distinct ones.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Also covers a clock that was set back. With m_lastFreshMs at 5000 and the clock at 5000 or
    // 4200, the result is 5001, and the next call in the same moment gives 5002.
    if (ms <= m_lastFreshMs)
        ms = m_lastFreshMs + 1;
    m_lastFreshMs = ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Inserts the set in a change of its own, and only after the commit tells the sync object and
// fills `created`. `created` may be null and is left alone on failure. `withError` decides whether
// the database's own text follows `failureLine` in the log.
bool ClipStore::insertClipSet(const ClipSet& clipSet, const QString& failureLine, bool withError,
                              ClipSet* created)
{
    StoreConnection* connection = db("insert clip set");
    if (!connection)
        return false;
    StoreChange change(*connection, m_settings);
    // Taken up front so that a change that could not be opened has its reason ready; the insert
    // below is then skipped and id stays 0.
    QString error = change.error();
    qint64 id = 0;
    if (change.isOpen())
        id = ClipRows::insertClipSet(*connection, clipSet, &error);
    // An id of 0 stands for a failed insert. The short circuit matters: commit() is not called
    // unless there is a row to keep.
    if (id == 0 || !change.commit()) {
        // The text of a failed insert is kept. If the insert went well and the commit failed,
        // error is still empty and the change has the reason.
        if (error.isEmpty())
            error = change.error();
        qWarning().noquote() << (withError ? failureLine + error : failureLine);
        return false;
    }
    // The caller's set has no id from this insert. The copy takes it before it is handed on,
    // because later answers of the sync object find the row by id (setClipSetSyncState()).
    ClipSet stored = clipSet;
    ClipRows::setIdentity(stored, id);
    if (ClipSetSyncCache* cache = syncCache())
        cache->saveClipSet(stored);
    if (created)
        *created = stored;
    return true;
}

ClipSet ClipStore::newClipSetNamed(const QString& name)
{
    ClipSet clipSet;
    clipSet.name = name;
    clipSet.createdDate = freshDate();
    clipSet.updatedDate = QDateTime::currentDateTimeUtc();
    // freshDate() can run ahead of the clock. If it gave 5001 while the clock still shows 5000,
    // the set would seem updated before it was made, so the later of the two is used.
    if (clipSet.updatedDate < clipSet.createdDate)
        clipSet.updatedDate = clipSet.createdDate;
    return clipSet;
}

// Returns true when a set of exactly this name is there afterwards, whether found or made now. A
// failed read returns false without creating anything, since the set might exist. On a failed
// insert only failureLine is logged, without the database's text.
bool ClipStore::createDefaultClipSet(QLatin1StringView name, const char* failureLine)
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return false;
    for (const ClipSet& candidate : *clipSets) {
        if (candidate.name == name)
            return true;
    }
    return insertClipSet(newClipSetNamed(name), QLatin1String(failureLine), false);
}

void ClipStore::createHistoryClipSet()
{
    createDefaultClipSet(ClipSetName::History, "Error creating history clipsets.");
}

void ClipStore::createFavoritesClipSet()
{
    createDefaultClipSet(ClipSetName::Favorites, "Error creating favourite clipsets.");
}

// Does not look for an existing set first. selectOldHistoryClipSet() does that before it calls,
// and another caller has to do the same to avoid a second set of that name.
void ClipStore::createOldHistoryClipSet()
{
    if (insertClipSet(newClipSetNamed(ClipSetName::LegacyHistory),
                      QStringLiteral("Error creating Old Tessarine clipsets."), false))
        Q_EMIT m_events.menuContentChanged();
}

// Leaves the folder's set in m_importedClipSet, reusing one of the same name, so importing a
// folder twice fills one set. On failure the earlier selection stays. Neither the user's limit nor
// the fixed maximum is checked here.
bool ClipStore::createOldArchiveClipSet(const QString& folderName)
{
    const QString name = QStringLiteral("Old Ra Dav %1").arg(folderName);
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return false;
    for (const ClipSet& candidate : *clipSets) {
        if (candidate.name == name) {
            m_importedClipSet = candidate;
            return true;
        }
    }
    ClipSet created;
    if (!insertClipSet(newClipSetNamed(name), QStringLiteral("Error creating new Clip Set: "), true,
                       &created))
        return false;
    Q_EMIT m_events.menuContentChanged();
    m_importedClipSet = created;
    return true;
}

// Returns 0 when reading or inserting failed, 1 when the set was added or one of that name already
// exists, and 2 when the store is at the fixed maximum. The caller has to tell 2 from success.
int ClipStore::importClipSet(const QVariantMap& dictionary)
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return 0;
    const qint64 count = qint64(clipSets->size());
    const qint64 limit = m_settings.integerForKey(DefaultsKey::ClipSetLimit);
    // Tested before the name, so at 250 sets the answer is 2 even for a set that is already there.
    // The user's limit does not stop an import; here it is raised to the fixed maximum if it was
    // lower.
    if (count >= kMaxClipSets) {
        if (limit < kMaxClipSets) {
            m_settings.setInteger(DefaultsKey::ClipSetLimit, kMaxClipSets);
            m_settings.synchronize();
        }
        return 2;
    }
    const QString name = stringValue(dictionary, QStringLiteral("name"));
    // A set without a name skips the duplicate test and is named after the count below: with 12
    // sets in the store it becomes "Clip Set 12".
    if (!name.isNull()) {
        for (const ClipSet& candidate : *clipSets) {
            if (candidate.name == name)
                return 1;
        }
    }
    ClipSet clipSet;
    clipSet.name = name.isNull() ? QStringLiteral("Clip Set %1").arg(count) : name;
    // The dates come from the imported data and not from freshDate(), so the set keeps its place
    // in the store's order, which goes by creation date.
    clipSet.createdDate = dateValue(dictionary, QStringLiteral("createdDate"));
    clipSet.updatedDate = dateValue(dictionary, QStringLiteral("updatedDate"));
    clipSet.recordName = stringValue(dictionary, QStringLiteral("recordName"));
    // The record name is taken over, but the set counts as not yet synced in this store.
    clipSet.syncStatus = false;
    if (!insertClipSet(clipSet, QStringLiteral("Error adding clipset from importing: "), true))
        return 0;
    Q_EMIT m_events.menuContentChanged();
    // Makes room for the set just added. With 50 sets and a limit of 50, the store now holds 51,
    // so the limit becomes 100. With a limit of 60 nothing changes.
    if (limit < count + 1) {
        m_settings.setInteger(DefaultsKey::ClipSetLimit, limit + 50);
        m_settings.synchronize();
    }
    return 1;
}

// Unlike an import, this respects the user's limit and tells the user why a set was refused. The
// checks run from limit to maximum to name, and the first that fails shows its alert and ends the
// call.
bool ClipStore::addClipSet(const QString& name)
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return false;
    const qint64 count = qint64(clipSets->size());
    const qint64 limit = m_settings.integerForKey(DefaultsKey::ClipSetLimit);
    // A limit of 0 or less means the user has set none, and only the fixed maximum below applies.
    // With a limit of 100 and 100 sets the user hears about the limit; with 250 of each, about the
    // maximum, which cannot be raised.
    if (limit > 0 && count >= limit) {
        if (count >= kMaxClipSets)
            showMessageAlert(m_alert, AlertText::ClipSetCreateLimitReached);
        else
            showAlert(m_alert, QStringLiteral("Tessarine"), AlertText::ClipSetLimitReached);
        return false;
    }
    if (count >= kMaxClipSets) {
        showMessageAlert(m_alert, AlertText::ClipSetCreateLimitReached);
        return false;
    }
    for (const ClipSet& candidate : *clipSets) {
        if (candidate.name == name) {
            showAlert(m_alert, QStringLiteral("Tessarine"),
                      QStringLiteral("Error Same name clipset already exist"));
            return false;
        }
    }
    if (!insertClipSet(newClipSetNamed(name), QStringLiteral("Error creating new Clip Set: "),
                       true))
        return false;
    Q_EMIT m_events.menuContentChanged();
    return true;
}

// Finds the set by its exact name. The new state is marked as unsynced and committed before the
// cached "History" set, the menu and the sync object learn of it, so none of them sees a name that
// was not stored.
void ClipStore::renameClipSet(const QString& oldName, const QString& newName)
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return;
    StoreConnection* connection = db("renameClipset");
    if (!connection)
        return;
    // Taken by value because the fetched list is const and the set is edited below.
    for (ClipSet clipSet : *clipSets) {
        if (clipSet.name != oldName)
            continue;
        clipSet.name = newName;
        clipSet.syncStatus = false;
        clipSet.updatedDate = QDateTime::currentDateTimeUtc();
        StoreChange change(*connection, m_settings);
        QString error;
        // A change that did not open and an update that failed both end in fail(), so the commit()
        // below is the one place where failure is handled.
        if (!change.isOpen() || !ClipRows::updateClipSet(*connection, clipSet, &error))
            change.fail(error);
        if (!change.commit()) {
            qWarning() << "Error in updating clipset";
            return;
        }
        // Clips record the name of the set they were made in or moved to.
        if (m_historyClipSet && m_historyClipSet->id() == clipSet.id())
            m_historyClipSet = clipSet;
        Q_EMIT m_events.menuContentChanged();
        if (ClipSetSyncCache* cache = syncCache()) {
            // The sync object renames one record per call.
            cache->updateClipSet(clipSet, oldName);
            return;
        }
    }
}

// Works in two ways. With sync active the records go first and the row follows later, so true
// means the deletion was handed on. Otherwise the row goes now and the record name is queued. An
// unknown name returns false.
bool ClipStore::deleteClipSet(const QString& name)
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return false;
    // Points into clipSets, which therefore has to live until the end of the call.
    const ClipSet* target = nullptr;
    for (const ClipSet& candidate : *clipSets) {
        if (candidate.name == name) {
            target = &candidate;
            break;
        }
    }
    if (!target)
        return false;
    // Forgotten before the outcome is known. That does no harm if the deletion fails:
    // validHistoryClipSet() looks the set up again when it finds nothing cached.
    if (name == ClipSetName::History)
        m_historyClipSet.reset();

    if (syncConditionHolds()) {
        // The sync object deletes the set's record (and with it the clips'
        // records) and then the row; until then the set stays.
        if (ClipSetSyncCache* cache = m_syncCoordinator->clipSetCache()) {
            // The clips are handed over before their set. The clip kept in memory is passed over,
            // as it has no row in the file.
            for (const Clip& clip : cliplist(*target)) {
                if (!clip.isVolatile())
                    cache->deleteClip(clip);
            }
            cache->deleteClipSet(*target);
        }
        return true;
    }
    StoreConnection* connection = db("deleteClipset");
    if (!connection)
        return false;
    StoreChange change(*connection, m_settings);
    QString error;
    if (change.isOpen() && !ClipRows::deleteClipSet(*connection, target->id(), &error))
        change.fail(error);
    // A set with a record name also exists on the server. Its name is queued within the same
    // change, so that the deletion of the row and the note for the server belong together.
    if (!target->recordName.isNull())
        change.queueOfflineClipSet(target->recordName);
    if (!change.commit()) {
        qWarning() << "Error in deleting clip";
        return false;
    }
    // This clip is not in the file, so deleting rows does not reach it. Left alone, it would go on
    // naming a set that is gone.
    if (m_volatileClip && m_volatileClip->clipSetId() == target->id())
        m_volatileClip.reset();
    Q_EMIT m_events.menuContentChanged();
    return true;
}

// Empties the two fixed sets and deletes the others in a single change. Errors inside the loop are
// noted with fail() and the loop goes on; the commit at the end decides for all sets together.
void ClipStore::removeAllClipSets()
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return;
    StoreConnection* connection = db("removeAllClipsets");
    if (!connection)
        return;
    StoreChange change(*connection, m_settings);
    if (!change.isOpen()) {
        qWarning() << "Error Removing all clipsets";
        return;
    }
    ClipSetSyncCache* cache = syncCache();
    for (const ClipSet& clipSet : *clipSets) {
        // Compared exactly, so a set called "history" in lower case is not a fixed set here and is
        // deleted.
        const bool fixedSet =
            clipSet.name == ClipSetName::History || clipSet.name == ClipSetName::Favorites;
        if (fixedSet) {
            // The fixed sets stay, empty. Their clips' records are deleted on
            // the server too, or queued for it.
            for (const Clip& clip : cliplist(clipSet))
                removeClip(change, clip, Removal::capture);
            continue;
        }
        QString error;
        if (syncConditionHolds()) {
            // The set's record takes its clips' records with it on the
            // server; the sync object deletes the set's row when the server
            // has answered. Its clips leave now.
            StoreStatement clips = connection->prepare("DELETE FROM clips WHERE clipset_id = ?1");
            if (!clips.bind(1, clipSet.id()).run())
                change.fail(clips.error());
            if (cache) {
                const ClipSet handed = clipSet;
                // Waits for the commit, so the server is not asked to delete a set whose clips are
                // still here because the change failed. The set is captured by value and does not
                // depend on the loop's variable.
                change.afterCommit([cache, handed] { cache->deleteClipSet(handed); });
            }
            continue;
        }
        if (!ClipRows::deleteClipSet(*connection, clipSet.id(), &error))
            change.fail(error);
        if (!clipSet.recordName.isNull())
            change.queueOfflineClipSet(clipSet.recordName);
    }
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Error Removing all clipsets ") + change.error();
        return;
    }
    // The "History" row is still there, but what was read of it is dropped and read again on next
    // use. The menu is refreshed too, since sets have disappeared from it.
    m_historyClipSet.reset();
    m_volatileClip.reset();
    postClipsChanged(true);
}
