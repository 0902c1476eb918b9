/*
 * Reads clip sets and clips from the database, keeps the default sets in place and writes back
 * what the sync object answers. Database access passes through db(), which refuses other threads
 * and reports a store that is not available. Queries that must tell a failure from an empty result
 * return an optional, while the public fetches turn failure into an empty value. Two things are
 * held beside the file: the "History" set as last read, and one clip that exists in memory only.
 * The cached set can go stale, so validHistoryClipSet() checks it against its row before use.
 */
#include "store/controller/ClipStore.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/controller/StoreChange.h"
#include "store/controller/StoreEvents.h"
#include "store/controller/StoreSync.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"

#include <QDebug>
#include <QThread>

namespace {

// Guards the default-set repair against a creation that keeps failing.
constexpr int kMaxRepairDepth = 3;

bool sameNameIgnoringCase(const QString& a, const QString& b)
{
    return a.toLower() == b.toLower();
}

} // namespace

// The thread that constructs the store becomes its owner. m_ownerThread has to be set before the
// body runs, because fetchHistoryClipSet() goes through db(), which compares against it.
ClipStore::ClipStore(StoreDatabase& stack, Settings& settings, StoreEvents& events, Alert& alert,
                     DesktopApplications& desktopApps)
    : m_stack(stack), m_settings(settings), m_events(events), m_alert(alert),
      m_desktopApps(desktopApps), m_ownerThread(QThread::currentThread())
{
    fetchHistoryClipSet();
    keepOwnSystemClipMark();
}

ClipStore::~ClipStore() = default;

// ---------------------------------------------------------------------------
// Common rules

bool ClipStore::onOwnerThread(const char* operation) const
{
    // `operation` only names the caller in the log. The call is refused and not passed to the
    // owner thread, so the caller has to handle false.
    if (QThread::currentThread() == m_ownerThread)
        return true;
    qWarning().noquote() << QStringLiteral("%1: the store is changed on the GUI thread only; "
                                           "the call from another thread was refused")
                                .arg(QLatin1String(operation));
    return false;
}

// The way to the connection for the methods here. Null means a wrong thread or no store, and the
// reason is already logged, so callers just return their empty value.
StoreConnection* ClipStore::db(const char* operation)
{
    if (!onOwnerThread(operation))
        return nullptr;
    StoreConnection* connection = m_stack.persistentContainer();
    if (!connection)
        qWarning().noquote()
            << QStringLiteral("%1: the store is not available").arg(QLatin1String(operation));
    return connection;
}

// Needs a coordinator, one of its two caches and a reachable network. It can hold with only the
// zone cache present, so it does not promise a clip set cache.
bool ClipStore::syncConditionHolds() const
{
    return m_syncCoordinator &&
           (m_syncCoordinator->hasZoneCache() || m_syncCoordinator->clipSetCache()) &&
           m_networkReachable;
}

// Null when sync is not active and also when the coordinator has no clip set cache. Callers test
// the pointer and leave the sync step out.
ClipSetSyncCache* ClipStore::syncCache() const
{
    return syncConditionHolds() ? m_syncCoordinator->clipSetCache() : nullptr;
}

// Clips are announced before the menu. Callers pass true when the menu's content has changed as
// well.
void ClipStore::postClipsChanged(bool refreshMenu)
{
    Q_EMIT m_events.clipsReloaded();
    if (refreshMenu)
        Q_EMIT m_events.menuContentChanged();
}

// ---------------------------------------------------------------------------
// Fetches

std::optional<std::vector<ClipSet>> ClipStore::fetchClipSetsOrFail(const QString& failureLine)
{
    // Nothing means the read failed; an empty vector means the store has no sets. Code that
    // creates sets depends on this difference, or a failed read would lead to duplicates.
    StoreConnection* connection = db("fetchAllClipsets");
    if (!connection)
        return std::nullopt;
    std::vector<ClipSet> clipSets;
    // "created_date IS NULL" is 0 for dated sets and 1 for undated ones, so undated sets come
    // last. The id settles equal dates, which keeps the order the same from one read to the next.
    // Lookups that take the first match rely on it.
    StoreStatement select =
        connection->prepare(TESS_CLIPSET_SELECT "ORDER BY created_date IS NULL, created_date, id");
    while (select.next())
        clipSets.push_back(ClipRows::readClipSet(select));
    // next() returns false at the end of the rows and on an error alike, so the statement is asked
    // afterwards. Sets read before an error are thrown away: a partial list would look like
    // missing sets.
    if (select.failed() || !select.isValid()) {
        qWarning().noquote() << failureLine + select.error();
        return std::nullopt;
    }
    return clipSets;
}

// Runs a clip query whose text starts with TESS_CLIP_SELECT, the columns readClip() expects.
// `bind` may be empty for a query without parameters. `error` must not be null; it is written only
// on failure.
std::optional<std::vector<Clip>>
ClipStore::selectClips(const char* sql, const std::function<void(StoreStatement&)>& bind,
                       QString* error)
{
    StoreConnection* connection = db("fetch clips");
    if (!connection) {
        *error = QStringLiteral("the store is not available");
        return std::nullopt;
    }
    // A share of the connection goes to readClip() with each row, since a list holds metadata and
    // the archives are read when asked for.
    std::shared_ptr<StoreConnection> source = m_stack.sharedConnection();
    std::vector<Clip> clips;
    StoreStatement select = connection->prepare(sql);
    if (bind)
        bind(select);
    while (select.next())
        clips.push_back(ClipRows::readClip(select, source));
    if (select.failed() || !select.isValid()) {
        *error = select.error();
        return std::nullopt;
    }
    return clips;
}

// When nothing is returned, `error` tells why: still empty means there is no such clip, filled
// means the query failed. The clip in memory is tried first because the query cannot find it.
std::optional<Clip> ClipStore::findClip(qint64 clipId, QString* error)
{
    if (m_volatileClip && m_volatileClip->id() == clipId)
        return m_volatileClip;
    const auto clips = selectClips(
        TESS_CLIP_SELECT "WHERE c.id = ?1", [&](StoreStatement& s) { s.bind(1, clipId); }, error);
    if (!clips || clips->empty())
        return std::nullopt;
    return clips->front();
}

// Finds a clip by its creation instant, within one set or, with a null set name, in the whole
// file. The file goes first and the clip in memory second.
std::optional<Clip> ClipStore::findClipByDate(const QDateTime& createdDate,
                                              const QString& clipSetName, QString* error)
{
    if (!createdDate.isValid())
        return std::nullopt; // a clip without a date is never named by one
    std::optional<std::vector<Clip>> clips;
    // Null and empty differ here: an empty name is not "any set" but looks for a set with an empty
    // name.
    if (clipSetName.isNull()) {
        clips = selectClips(
            TESS_CLIP_SELECT "WHERE c.created_date = ?1 ORDER BY c.id LIMIT 1",
            [&](StoreStatement& s) { s.bind(1, createdDate); }, error);
    } else {
        // The first clip set of that exact name, and in it the first clip of
        // that date.
        clips = selectClips(
            TESS_CLIP_SELECT "WHERE c.created_date = ?1 AND c.clipset_id = (SELECT id FROM "
                             "clipsets WHERE name = ?2 ORDER BY created_date IS NULL, "
                             "created_date, id LIMIT 1) ORDER BY c.id LIMIT 1",
            [&](StoreStatement& s) { s.bind(1, createdDate).bind(2, clipSetName); }, error);
    }
    if (clips && !clips->empty())
        return clips->front();
    // The clip in memory counts as one of "History", so it matches when no set is named or when
    // that set is, and not for another set.
    if (m_volatileClip && m_volatileClip->createdDate == createdDate &&
        (clipSetName.isNull() || clipSetName == ClipSetName::History))
        return m_volatileClip;
    return std::nullopt;
}

std::optional<Clip> ClipStore::clip(qint64 clipId)
{
    QString error;
    std::optional<Clip> found = findClip(clipId, &error);
    // A clip that does not exist is an ordinary answer and is not logged; only a failed query is.
    if (!error.isEmpty())
        qWarning().noquote()
            << QStringLiteral("Failed to fetch clip %1: %2").arg(clipId).arg(error);
    return found;
}

// ---------------------------------------------------------------------------
// Clip-set queries

std::vector<ClipSet> ClipStore::fetchAllClipSets()
{
    // A failed read looks like an empty store to the caller. Code that would create sets on an
    // empty answer should use fetchClipSetsOrFail().
    return fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "))
        .value_or(std::vector<ClipSet>());
}

std::vector<ClipSet> ClipStore::fetchClipSets(int limit)
{
    StoreConnection* connection = db("fetchClipsets");
    if (!connection)
        return {};
    std::vector<ClipSet> clipSets;
    StoreStatement select = connection->prepare(
        TESS_CLIPSET_SELECT "ORDER BY created_date IS NULL, created_date, id LIMIT ?1");
    // A negative LIMIT means no limit in SQLite, so a limit of 0 or less returns all sets, while 5
    // returns the first five in store order.
    select.bind(1, qint64(limit > 0 ? limit : -1));
    while (select.next())
        clipSets.push_back(ClipRows::readClipSet(select));
    if (select.failed() || !select.isValid()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch all clipsets: ") + select.error();
        return {};
    }
    return clipSets;
}

int ClipStore::clipSetsCount()
{
    StoreConnection* connection = db("clipsetsCount");
    if (!connection)
        return 0;
    StoreStatement count = connection->prepare("SELECT count(*) FROM clipsets");
    // A count gives one row even for an empty table, so no row here means an error. The caller
    // gets 0 in both cases.
    if (!count.next()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch total clipsets count: ") +
                                    count.error();
        return 0;
    }
    return int(count.integer(0));
}

void ClipStore::fetchHistoryClipSet()
{
    StoreConnection* connection = db("fetchHistoryClipset");
    if (!connection)
        return;
    // Several sets could carry the name. The ordering picks the same one that a walk through
    // fetchClipSetsOrFail() meets first.
    StoreStatement select = connection->prepare(
        TESS_CLIPSET_SELECT "WHERE name = ?1 ORDER BY created_date IS NULL, created_date, id "
                            "LIMIT 1");
    select.bind(1, QString(ClipSetName::History));
    if (select.next()) {
        m_historyClipSet = ClipRows::readClipSet(select);
        return;
    }
    if (select.failed() || !select.isValid())
        qWarning() << "cannot set history object";
}

// Sets the target of an import. Without a match, m_importedClipSet keeps its earlier value, so the
// caller has to check the result.
bool ClipStore::selectImportClipSet(const QString& name)
{
    for (const ClipSet& candidate : fetchAllClipSets()) {
        if (sameNameIgnoringCase(candidate.name, name)) {
            m_importedClipSet = candidate;
            return true;
        }
    }
    return false;
}

// Ignores case and takes the first match in store order. With no match, or when the read failed,
// the result is a default-constructed set.
ClipSet ClipStore::clipSet(const QString& name)
{
    for (const ClipSet& candidate : fetchAllClipSets()) {
        if (sameNameIgnoringCase(candidate.name, name))
            return candidate;
    }
    return ClipSet();
}

// ---------------------------------------------------------------------------
// The default clip sets

void ClipStore::ensureDefaultClipSets()
{
    ensureDefaultClipSets(0);
}

// Makes sure "History" exists and is cached. In an empty store the first pass creates both default
// sets and the second reads them back, which is how the new row's id gets into the cache. If there
// are sets but no "History", the repair takes over.
void ClipStore::ensureDefaultClipSets(int depth)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
        if (!clipSets)
            return; // the fetch failed: nothing is created on a guess
        if (clipSets->empty()) {
            if (attempt > 0)
                return; // creating them failed (already printed)
            createHistoryClipSet();
            createFavoritesClipSet();
            continue;
        }
        for (const ClipSet& candidate : *clipSets) {
            if (candidate.name == ClipSetName::History) {
                m_historyClipSet = candidate;
                return;
            }
        }
        // `depth` grows with each step between this method and repairDefaultClipSets(), which
        // stops the exchange at its bound.
        repairDefaultClipSets(depth + 1);
        return;
    }
}

void ClipStore::repairDefaultClipSets()
{
    repairDefaultClipSets(0);
}

// Adopts a "History" set in any letter case, or creates one and has ensureDefaultClipSets() cache
// it. If the new set still cannot be found, the calls run repair 0, ensure 1, repair 2, ensure 3,
// repair 4, and the last returns at once because 4 exceeds kMaxRepairDepth.
void ClipStore::repairDefaultClipSets(int depth)
{
    if (depth > kMaxRepairDepth)
        return;
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return;
    if (clipSets->empty()) {
        // Without "History" there is no point in going on. A failure to create "Favorites" is only
        // logged.
        if (!createDefaultClipSet(ClipSetName::History, "Error creating history clipsets."))
            return;
        createDefaultClipSet(ClipSetName::Favorites, "Error creating favourite clipsets.");
        ensureDefaultClipSets(depth + 1);
        return;
    }
    for (const ClipSet& candidate : *clipSets) {
        if (sameNameIgnoringCase(candidate.name, ClipSetName::History)) {
            m_historyClipSet = candidate;
            return;
        }
    }
    if (createDefaultClipSet(ClipSetName::History, "Error creating history clipsets."))
        ensureDefaultClipSets(depth + 1);
}

// Reads the set from the store without using or changing the cached one. A missing set is created
// once and read again, as the creation does not return the stored row. A default-constructed set
// comes back if that fails too.
ClipSet ClipStore::getHistoryClipSet()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
        if (!clipSets)
            return ClipSet();
        for (const ClipSet& candidate : *clipSets) {
            if (candidate.name == ClipSetName::History)
                return candidate;
        }
        if (attempt == 0)
            createHistoryClipSet();
    }
    return ClipSet();
}

// Points m_importedClipSet at the set for the old history, creating it if needed. Usually the
// first pass creates and the second finds; the bound of three ends the loop when creation keeps
// failing.
void ClipStore::selectOldHistoryClipSet()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
        if (!clipSets)
            return;
        if (clipSets->empty()) {
            // An empty store gets its default sets first, so that the old history does not become
            // its only set.
            repairDefaultClipSets();
            createOldHistoryClipSet();
            continue;
        }
        for (const ClipSet& candidate : *clipSets) {
            if (sameNameIgnoringCase(candidate.name, ClipSetName::LegacyHistory)) {
                m_importedClipSet = candidate;
                return;
            }
        }
        createOldHistoryClipSet();
    }
}

std::optional<ClipSet> ClipStore::validHistoryClipSet()
{
    // The cached set may have been deleted or renamed since it was read.
    if (m_historyClipSet) {
        StoreConnection* connection = db("history clip set");
        if (!connection)
            return std::nullopt;
        // Looked up by id, so a renamed set is still found and the cache takes its current name.
        StoreStatement select = connection->prepare(TESS_CLIPSET_SELECT "WHERE id = ?1");
        select.bind(1, m_historyClipSet->id());
        if (select.next()) {
            m_historyClipSet = ClipRows::readClipSet(select);
            return m_historyClipSet;
        }
        // A failed read says nothing about whether the set exists. Going on would drop the cached
        // set and might create a second "History", so the cache is kept and the caller gets
        // nothing this time.
        if (select.failed())
            return std::nullopt;
        m_historyClipSet.reset();
    }
    // Leaves its result in m_historyClipSet, which stays empty if the repair failed.
    repairDefaultClipSets();
    return m_historyClipSet;
}

// ---------------------------------------------------------------------------
// Answers of the sync object

void ClipStore::setClipSyncState(qint64 clipId, bool synced, const QString& recordName)
{
    // The record name is written whether or not the save succeeded; only the mark depends on
    // `synced`. A row marked for store A keeps A when a save fails, and takes the current store
    // when one is confirmed.
    StoreConnection* connection = db("setClipSyncState");
    if (!connection)
        return;
    // A confirmed save marks the row as this store's; a failed one leaves
    // the store its mark belonged to.
    StoreStatement update =
        connection->prepare("UPDATE clips SET sync_status = ?2, record_name = ?3, sync_store = "
                            "CASE WHEN ?2 THEN ?4 ELSE sync_store END WHERE id = ?1");
    if (!update.bind(1, clipId)
             .bind(2, synced)
             .bind(3, recordName)
             .bind(4, m_syncStore.isEmpty() ? QString() : m_syncStore)
             .run())
        qWarning().noquote() << QStringLiteral(
                                    "Exception: cannot save the sync state of clip %1: %2")
                                    .arg(clipId)
                                    .arg(update.error());
}

void ClipStore::reserveClipRecordName(qint64 clipId, const QString& recordName)
{
    StoreConnection* connection = db("reserveClipRecordName");
    if (!connection)
        return;
    // Only a row without a name takes one; its mark is this store's.
    StoreStatement update =
        connection->prepare("UPDATE clips SET record_name = ?2, sync_store = ?3 WHERE id = ?1 AND "
                            "(record_name IS NULL OR record_name = '')");
    if (!update.bind(1, clipId)
             .bind(2, recordName)
             .bind(3, m_syncStore.isEmpty() ? QString() : m_syncStore)
             .run())
        qWarning().noquote() << QStringLiteral(
                                    "Exception: cannot save the sync state of clip %1: %2")
                                    .arg(clipId)
                                    .arg(update.error());
}

void ClipStore::setClipSetSyncState(qint64 clipSetId, bool synced, const QString& recordName)
{
    StoreConnection* connection = db("setClipsetSyncState");
    if (!connection)
        return;
    // Follows the same rule as setClipSyncState(): parameter 2 is used twice, as the new status
    // and as the condition for changing the mark.
    StoreStatement update =
        connection->prepare("UPDATE clipsets SET sync_status = ?2, record_name = ?3, sync_store = "
                            "CASE WHEN ?2 THEN ?4 ELSE sync_store END WHERE id = ?1");
    if (!update.bind(1, clipSetId)
             .bind(2, synced)
             .bind(3, recordName)
             .bind(4, m_syncStore.isEmpty() ? QString() : m_syncStore)
             .run())
        qWarning().noquote() << QStringLiteral(
                                    "Exception: cannot save the sync state of clip set %1: %2")
                                    .arg(clipSetId)
                                    .arg(update.error());
}

// Deletes the local row alone. No StoreChange is involved and nothing is queued for the server,
// because the call comes as the sync object's answer.
void ClipStore::removeSyncedClip(qint64 clipId)
{
    StoreConnection* connection = db("removeSyncedClip");
    if (!connection)
        return;
    QString error;
    if (!ClipRows::deleteClip(*connection, clipId, &error))
        qWarning().noquote() << QStringLiteral("Exception: Cannot remove the clip: ") + error;
}

// The second half of a deletion that deleteClipSet() or removeAllClipSets() handed to the sync
// object: the set's row stayed until now.
void ClipStore::removeSyncedClipSet(qint64 clipSetId)
{
    StoreConnection* connection = db("removeSyncedClipset");
    if (!connection)
        return;
    QString error;
    if (!ClipRows::deleteClipSet(*connection, clipSetId, &error))
        qWarning().noquote() << QStringLiteral("Error delteing clipset from Cloud. ") + error;
    // The cached set would otherwise name a deleted row. If the deletion failed, the set is simply
    // read again on next use.
    if (m_historyClipSet && m_historyClipSet->id() == clipSetId)
        m_historyClipSet.reset();
}
