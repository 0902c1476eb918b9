// Records saved or deleted by other machines, applied to the store.
#include "store/controller/ClipStore.h"

#include "store/controller/ClipSetLookup.h"
#include "store/controller/StoreChange.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>

#include <algorithm>

namespace {

// An unsent local change made after the record was saved elsewhere wins.
bool localEditIsNewer(bool syncStatus, const QDateTime& local, const QDateTime& remote)
{
    // The comparison is strict, so equal dates let the record win, and so does a missing date on
    // either side. A local change of 10:05 beats a record of 10:00 only while syncStatus is false;
    // once it has been sent, the record is taken whatever the dates say.
    return !syncStatus && local.isValid() && remote.isValid() && local > remote;
}

} // namespace

// Batches nest: each call needs its endRemoteBatch, and a lookup kept by remoteClipSets is shared
// by the records applied in between, so the sets need not be read again for each of them.
void ClipStore::beginRemoteBatch()
{
    ++m_remoteBatches;
}

void ClipStore::endRemoteBatch()
{
    // Two nested batches count 2, 1, 0, and only the step to 0 releases the lookup. An end without
    // its begin would leave the count one too low, and the next batch would then keep no lookup.
    if (--m_remoteBatches == 0)
        m_remoteClipSets.reset();
}

// Ownership is shared, so a caller's pointers into the lookup stay valid after m_remoteClipSets is
// reset. Null means the sets could not be read; failureLine has gone to the fetch by then, so
// callers return without a message of their own.
std::shared_ptr<const ClipSetLookup> ClipStore::remoteClipSets(const QString& failureLine)
{
    if (m_remoteClipSets)
        return m_remoteClipSets;
    std::optional<std::vector<ClipSet>> clipSets = fetchClipSetsOrFail(failureLine);
    if (!clipSets)
        return nullptr;
    auto lookup = std::make_shared<const ClipSetLookup>(std::move(*clipSets));
    // Outside a batch no later call marks the end of the lookup's use, so keeping it would risk
    // answering from sets that have changed since.
    if (m_remoteBatches > 0)
        m_remoteClipSets = lookup;
    return lookup;
}

// Finds the local set by record name, then by creation date, and updates it or inserts a new one.
// The row and its store mark go into one StoreChange, so they are committed together.
void ClipStore::addOrUpdateClipSet(const RemoteClipSet& record)
{
    // This local share must live to the end of the method: match points into the lookup and is
    // still read after m_remoteClipSets has been reset.
    const std::shared_ptr<const ClipSetLookup> clipSets =
        remoteClipSets(QStringLiteral("Error adding/updating clipset from iCloud: "));
    if (!clipSets)
        return;
    StoreConnection* connection = db("addOrUpdateClipset");
    if (!connection)
        return;
    const ClipSet* match = clipSets->withRecordName(record.recordName);
    // The date pairs the record with a set that has not learned its record's name yet. A candidate
    // carrying a different name belongs to another record even when the dates agree. Without a
    // valid date there is nothing to compare, and the record becomes a new set.
    if (!match && record.createdDate.isValid()) {
        for (const ClipSet& candidate : clipSets->all()) {
            if (candidate.createdDate == record.createdDate &&
                (candidate.recordName.isEmpty() || candidate.recordName == record.recordName)) {
                match = &candidate;
                break;
            }
        }
    }
    // The batch's reading of the sets is read again after this change.
    m_remoteClipSets.reset();
    StoreChange change(*connection, m_settings);
    QString error = change.error();
    if (match) {
        // The lookup is const and may be shared, so the changes are made on a copy, which can also
        // replace m_historyClipSet after the commit.
        ClipSet updated = *match;
        // An unsent newer local change stays (and is sent by the next push);
        // the row still learns its record's name.
        if (!localEditIsNewer(match->syncStatus, match->updatedDate, record.updatedDate)) {
            updated.name = record.name;
            updated.updatedDate = record.updatedDate;
            updated.syncStatus = true;
        } else if (!updated.recordName.isEmpty()) {
            // The local change is newer and the row already has a record name, so the record has
            // nothing to add and nothing is written.
            return;
        }
        // When the local change won, the name is the only field that changes here: syncStatus
        // stays false, so the row still counts as unsent.
        if (updated.recordName.isEmpty())
            updated.recordName = record.recordName;
        if (change.isOpen() && !ClipRows::updateClipSet(*connection, updated, &error))
            change.fail(error);
        // The record's name is this store's.
        markSyncStore(change, "clipsets", updated.id());
        // The cached history set is replaced only once the commit has succeeded; after a failed
        // write it keeps matching the stored row.
        if (change.commit() && m_historyClipSet && m_historyClipSet->id() == updated.id())
            m_historyClipSet = updated;
    } else {
        ClipSet inserted;
        inserted.name = record.name;
        inserted.createdDate = record.createdDate;
        inserted.updatedDate = record.updatedDate;
        inserted.syncStatus = true;
        inserted.recordName = record.recordName;
        // The id stays 0 when the change is not open or the insert fails. markSyncStore ignores
        // such an id, so it can be called without another test.
        qint64 id = 0;
        if (change.isOpen() && (id = ClipRows::insertClipSet(*connection, inserted, &error)) == 0)
            change.fail(error);
        markSyncStore(change, "clipsets", id);
        change.commit();
    }
    if (change.failed())
        qWarning().noquote() << QStringLiteral("Error adding/updating clipset from iCloud: ") +
                                    change.error();
}

// False comes from the steps before any write: the sets can't be read, the parent set is unknown
// here, there is no connection, or the search for the clip fails.
bool ClipStore::addOrUpdateClip(const RemoteClip& record, const QString& parentRecordName)
{
    const std::shared_ptr<const ClipSetLookup> clipSets =
        remoteClipSets(QStringLiteral("Error adding/updating clip from iCloud: "));
    if (!clipSets)
        return false;
    // The parent is looked up by record name alone, so a set's record has to be applied before the
    // records of its clips.
    const ClipSet* parent = clipSets->withRecordName(parentRecordName);
    if (!parent)
        return false;
    StoreConnection* connection = db("addOrUpdateClip");
    if (!connection)
        return false;

    // The record's own row, wherever it is (a move elsewhere changes the
    // record's set); else a clip of the same data in the parent set.
    QString error;
    auto found = selectClips(
        TESS_CLIP_SELECT "WHERE c.record_name = ?1 ORDER BY c.id LIMIT 1",
        [&](StoreStatement& s) { s.bind(1, record.recordName); }, &error);
    // The second search runs only if the first one worked and found no row. NULL and '' are tested
    // separately because a comparison with NULL is never true in SQL. A row with the same hash but
    // another record's name is not taken over, so two records of equal data keep two rows.
    if (found && found->empty())
        found = selectClips(
            TESS_CLIP_SELECT "WHERE c.clipset_id = ?1 AND c.hash_key = ?2 AND "
                             "(c.record_name IS NULL OR c.record_name = '' OR "
                             "c.record_name = ?3) ORDER BY c.id LIMIT 1",
            [&](StoreStatement& s) {
                s.bind(1, parent->id()).bind(2, record.hashKey).bind(3, record.recordName);
            },
            &error);
    if (!found) {
        qWarning().noquote() << QStringLiteral("Error adding/updating clip from iCloud: ") + error;
        return false;
    }

    StoreChange change(*connection, m_settings);
    error = change.error();
    Clip clip;
    const bool update = !found->empty();
    if (update) {
        clip = found->front();
        // Nothing has been written yet, so the newer local clip keeps its fields, its set and its
        // data.
        if (localEditIsNewer(clip.syncStatus, clip.updatedDate, record.updatedDate))
            return true;
        clip.category = record.category.value_or(QStringLiteral("Text"));
        if (clip.recordName.isEmpty())
            clip.recordName = record.recordName;
    } else {
        clip.recordName = record.recordName;
        clip.createdDate = record.createdDate;
        clip.category = record.category.value_or(QString());
    }
    clip.updatedDate = record.updatedDate;
    clip.syncStatus = true;
    clip.osType = record.osType;
    // The system-clip mark is this machine's own: it moves only with this
    // machine's copies. The record's mark is its sender's, and a clip that
    // comes from the record is never marked here; a clip it updates keeps
    // the mark it has.
    if (!update)
        clip.isSystemClip = false;
    clip.appName = record.appName;
    clip.appURL = record.appURL;
    clip.hashKey = record.hashKey;
    clip.clipText = record.clipText;
    if (change.isOpen()) {
        qint64 id = 0;
        if (update) {
            // The clip keeps its own id but takes the parent's id and name before it is written. A
            // clip found in set 4 whose record now names set 9 as parent is thus written with set
            // 9.
            ClipRows::setIdentity(clip, clip.id(), parent->id(), parent->name);
            id = clip.id();
            // The || stops at the first failure: the data is not written after a failed row
            // update, and error still holds the text of the step that failed.
            if (!ClipRows::updateClip(*connection, clip, &error) ||
                !ClipRows::writeArchive(*connection, clip.id(), record.dataDictionary, &error))
                change.fail(error);
        } else if ((id = ClipRows::insertClip(*connection, clip, parent->id(),
                                              record.dataDictionary, &error)) == 0) {
            change.fail(error);
        }
        markSyncStore(change, "clips", id);
    }
    if (!change.commit())
        qWarning().noquote() << QStringLiteral("Error adding/updating clip from iCloud: ") +
                                    change.error();
    return true;
}

// The record name decides first. The date is tried only against sets without a record name, since
// a named set that did not match belongs to another record.
void ClipStore::deleteClipSetWithCreatedDate(const QDateTime& createdDate,
                                             const QString& recordName)
{
    const std::shared_ptr<const ClipSetLookup> clipSets =
        remoteClipSets(QStringLiteral("Error in deleting clip "));
    if (!clipSets)
        return;
    const ClipSet* target = clipSets->withRecordName(recordName);
    if (!target && createdDate.isValid()) {
        for (const ClipSet& candidate : clipSets->all()) {
            if (candidate.recordName.isEmpty() && candidate.createdDate == createdDate) {
                target = &candidate;
                break;
            }
        }
    }
    // A set that is unknown here needs no deletion, so this is no failure and logs nothing.
    if (!target)
        return;
    StoreConnection* connection = db("deleteClipsetWithCreatedDate");
    if (!connection)
        return;
    // target stays valid after this reset because clipSets still holds the lookup it points into.
    // The next record of the batch reads the sets anew.
    m_remoteClipSets.reset();
    StoreChange change(*connection, m_settings);
    QString error = change.error();
    // The set's clips go with it (the relation cascades).
    if (change.isOpen() && !ClipRows::deleteClipSet(*connection, target->id(), &error))
        change.fail(error);
    if (!change.commit()) {
        qWarning() << "Error in deleting clip";
        return;
    }
    // The cached history set and volatile clip are let go only after the commit; if it fails, the
    // method has already returned and both still refer to existing rows. target is part of the
    // lookup, not of the store, so its id can still be read.
    if (m_historyClipSet && m_historyClipSet->id() == target->id())
        m_historyClipSet.reset();
    if (m_volatileClip && m_volatileClip->clipSetId() == target->id())
        m_volatileClip.reset();
}

void ClipStore::deleteClipWithCreatedDate(const QDateTime& createdDate, const QString& recordName)
{
    QString error;
    std::optional<std::vector<Clip>> found;
    // By name, each row that carries the name is found; by date, at most one is, the unnamed row
    // with the lowest id, because equal dates alone are weaker evidence.
    if (!recordName.isEmpty())
        found = selectClips(
            TESS_CLIP_SELECT "WHERE c.record_name = ?1 ORDER BY c.id",
            [&](StoreStatement& s) { s.bind(1, recordName); }, &error);
    if (found && found->empty() && createdDate.isValid())
        found = selectClips(
            TESS_CLIP_SELECT "WHERE c.created_date = ?1 AND (c.record_name IS NULL OR "
                             "c.record_name = '') ORDER BY c.id LIMIT 1",
            [&](StoreStatement& s) { s.bind(1, createdDate); }, &error);
    if (!found) {
        qWarning() << "Error in deleting clip";
        return;
    }
    if (found->empty())
        return;
    StoreConnection* connection = db("deleteClipWithCreatedDate");
    if (!connection)
        return;
    StoreChange change(*connection, m_settings);
    error = change.error();
    // The rows share one change, so several rows with the same record name are deleted under a
    // single commit.
    for (const Clip& clip : *found) {
        if (change.isOpen() && !ClipRows::deleteClip(*connection, clip.id(), &error))
            change.fail(error);
    }
    if (!change.commit())
        qWarning() << "Error in deleting clip";
}

// Deletes the synced rows whose record names are missing from the two sets given. Both must list
// the store's records completely, because a name left out is taken as a deletion.
void ClipStore::removeSyncedRowsWithout(const QSet<QString>& clipSetRecordNames,
                                        const QSet<QString>& clipRecordNames)
{
    const auto clipSets = fetchClipSetsOrFail(QStringLiteral("Failed to fetch all clipsets: "));
    if (!clipSets)
        return;
    StoreConnection* connection = db("removeSyncedRowsWithout");
    if (!connection)
        return;
    // Only the row and its record's name: this runs over every synced clip.
    // Only this store's marks count: a row synced with another store was
    // never on this one, so its absence here deletes nothing.
    struct SyncedClip {
        qint64 id;
        QString recordName;
        qint64 clipSetId;
    };
    std::vector<SyncedClip> clips;
    QSet<qint64> ownClipSets;
    {
        // The block ends both statements before the change below is opened. IS stands in place of
        // = because it also matches NULL with NULL.
        StoreStatement select = connection->prepare(
            "SELECT id, record_name, clipset_id FROM clips WHERE sync_status = 1 AND record_name "
            "IS NOT NULL AND record_name <> '' AND sync_store IS ?1 ORDER BY id");
        // An empty store name is passed as a null QString, the same form in which markSyncStore
        // writes it, so marks written without a store are compared like with like.
        select.bind(1, m_syncStore.isEmpty() ? QString() : m_syncStore);
        while (select.next())
            clips.push_back({select.integer(0), select.text(1), select.integer(2)});
        StoreStatement sets =
            connection->prepare("SELECT id FROM clipsets WHERE sync_store IS ?1 ORDER BY id");
        sets.bind(1, m_syncStore.isEmpty() ? QString() : m_syncStore);
        while (sets.next())
            ownClipSets.insert(sets.integer(0));
        // The reading loops end alike on the last row and on a failure, so the statements are
        // asked afterwards. Nothing has been deleted when this returns.
        for (StoreStatement* statement : {&select, &sets}) {
            if (statement->failed() || !statement->isValid()) {
                qWarning().noquote()
                    << QStringLiteral("Failed to fetch all clips: ") + statement->error();
                return;
            }
        }
    }
    QString error;
    StoreChange change(*connection, m_settings);
    error = change.error();
    int removed = 0;
    QSet<qint64> kept;
    for (const ClipSet& clipSet : *clipSets) {
        // A set is considered only if it was sent, has a record name, is missing from the given
        // names and carries this store's mark. An unsent or unnamed set is missing there for
        // another reason and stays.
        if (!clipSet.syncStatus || clipSet.recordName.isEmpty() ||
            clipSetRecordNames.contains(clipSet.recordName) || !ownClipSets.contains(clipSet.id()))
            continue;
        // A duplicate merged into another set of its name elsewhere: its
        // clips stay, to be merged and sent again by the push.
        const bool duplicate =
            std::any_of(clipSets->cbegin(), clipSets->cend(), [&](const ClipSet& other) {
                // Names are compared over the list as it was fetched. If sets 3 and 7 are both
                // called "Work" and only 7 is missing, 7 is detached and kept; if both are
                // missing, both are kept, since the loop does not shorten the list.
                return other.name == clipSet.name && other.id() != clipSet.id();
            });
        if (duplicate) {
            detachClipSet(change, clipSet.id());
            kept.insert(clipSet.id());
            continue;
        }
        if (change.isOpen() && !ClipRows::deleteClipSet(*connection, clipSet.id(), &error))
            change.fail(error);
        // The reset waits for the commit, so a failed deletion does not lose the cached history
        // set.
        if (m_historyClipSet && m_historyClipSet->id() == clipSet.id())
            change.afterCommit([this] { m_historyClipSet.reset(); });
        ++removed;
    }
    for (const auto& [clipId, recordName, clipSetId] : clips) {
        // The clips of a detached set are passed over even if their own records are missing as
        // well.
        if (clipRecordNames.contains(recordName) || kept.contains(clipSetId))
            continue;
        if (change.isOpen() && !ClipRows::deleteClip(*connection, clipId, &error))
            change.fail(error);
        ++removed;
    }
    // Detaching a set leaves removed at 0 but still has to be committed, hence the second test.
    if (removed == 0 && kept.isEmpty())
        return;
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Error in deleting clip ") + change.error();
        return;
    }
    if (removed > 0)
        qInfo().noquote()
            << QStringLiteral("Removed %1 rows deleted on the server meanwhile").arg(removed);
    postClipsChanged(true);
}

// ---------------------------------------------------------------------------
// The sync store of the rows' marks

namespace {

// A row that carries a mark: synced, or with a record's name.
constexpr const char* kMarked = "(sync_status = 1 OR (record_name IS NOT NULL AND "
                                "record_name <> ''))";

} // namespace

// Records in the row which store its mark belongs to, as part of the caller's change. It does
// nothing after a failure or for an id of 0, so callers need not check their insert first.
void ClipStore::markSyncStore(StoreChange& change, const char* table, qint64 id)
{
    if (!change.isOpen() || change.failed() || id <= 0)
        return;
    // A table name can't be a bound parameter, so it is joined into the SQL; callers pass
    // literals, and the values are bound.
    const QByteArray sql = QByteArray("UPDATE ") + table + " SET sync_store = ?2 WHERE id = ?1";
    StoreStatement mark = change.connection().prepare(sql.constData());
    if (!mark.bind(1, id).bind(2, m_syncStore.isEmpty() ? QString() : m_syncStore).run())
        change.fail(mark.error());
}

// Clears the marks of the clips and sets that meet the condition and returns both counts, clips
// first, or nothing on failure. The condition is joined in as SQL and may use ?1 only when store
// is not null, because only then is a value bound.
std::optional<std::pair<int, int>> ClipStore::dropSyncMarks(const QByteArray& condition,
                                                            const QString& store)
{
    StoreConnection* connection = db("dropSyncMarks");
    if (!connection)
        return std::nullopt;
    StoreChange change(*connection, m_settings);
    int counts[2] = {0, 0};
    const char* tables[2] = {"clips", "clipsets"};
    // Both tables are updated in one change, so a failure at the second does not leave only the
    // clips committed.
    for (int t = 0; t < 2 && change.isOpen(); ++t) {
        const QByteArray sql = QByteArray("UPDATE ") + tables[t] +
                               " SET sync_status = 0, record_name = NULL, sync_store = NULL "
                               "WHERE " +
                               condition;
        StoreStatement drop = connection->prepare(sql.constData());
        if (!store.isNull())
            drop.bind(1, store);
        if (!drop.run()) {
            change.fail(drop.error());
            break;
        }
        // The count belongs to the latest statement on the connection, so it has to be read before
        // the next table's update.
        counts[t] = connection->changes();
    }
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Failed to reset the sync state of the clips: ") +
                                    change.error();
        return std::nullopt;
    }
    // The cached history set was read before the update and may still carry the marks just
    // cleared.
    if (m_historyClipSet)
        validHistoryClipSet();
    return std::make_pair(counts[0], counts[1]);
}

// Sets the store that later marks are written for and compared with, then drops the marks of any
// other store so that those rows are sent again.
void ClipStore::useSyncStore(const QString& store)
{
    if (!onOwnerThread("useSyncStore"))
        return;
    m_syncStore = store;
    // Without a store there is nothing to compare with, so the existing marks stay as they are.
    if (store.isEmpty())
        return;
    // With "B" as the new store, marked rows of "A" are dropped, those of "B" stay, and those
    // without a store are left to claimUnownedSyncMarks. kMarked brings its own parentheses, so
    // its OR stays inside the AND.
    const std::optional<std::pair<int, int>> dropped = dropSyncMarks(
        "sync_store IS NOT NULL AND sync_store <> ?1 AND " + QByteArray(kMarked), store);
    if (dropped && (dropped->first > 0 || dropped->second > 0))
        qInfo().noquote() << QStringLiteral("%1 clips and %2 clip sets synced with another store "
                                            "go up to this one")
                                 .arg(dropped->first)
                                 .arg(dropped->second);
}

// Decides for all marked rows without a store together: one record name found among the given ones
// claims them all for the current store, none found drops all their marks. useSyncStore has to
// have set a store first.
void ClipStore::claimUnownedSyncMarks(const QSet<QString>& clipSetRecordNames,
                                      const QSet<QString>& clipRecordNames)
{
    if (m_syncStore.isEmpty() || !onOwnerThread("claimUnownedSyncMarks"))
        return;
    StoreConnection* connection = db("claimUnownedSyncMarks");
    if (!connection)
        return;
    // Does this store hold a record that one of them names?
    bool unowned = false;
    bool held = false;
    for (const auto& [table, names] :
         {std::pair{"clips", &clipRecordNames}, std::pair{"clipsets", &clipSetRecordNames}}) {
        const QByteArray sql = QByteArray("SELECT record_name FROM ") + table +
                               " WHERE sync_store IS NULL AND " + kMarked;
        StoreStatement select = connection->prepare(sql.constData());
        // One hit settles it, so reading stops there and the second table is not stepped through.
        // With rows r1, r2 and r3 and only r2 among the names, the loop ends at r2, yet all three
        // are claimed below.
        while (!held && select.next()) {
            unowned = true;
            held = names->contains(select.text(0));
        }
        // A failed reading must not pass for "no name found", which would drop the marks below.
        if (select.failed() || !select.isValid()) {
            qWarning().noquote() << QStringLiteral("Failed to fetch all clips: ") + select.error();
            return;
        }
    }
    if (!unowned)
        return;
    // The condition has no parameter, so a null store is passed and dropSyncMarks binds nothing.
    if (!held) {
        const std::optional<std::pair<int, int>> dropped =
            dropSyncMarks("sync_store IS NULL AND " + QByteArray(kMarked), QString());
        if (dropped)
            qInfo().noquote() << QStringLiteral("%1 clips and %2 clip sets synced with another "
                                                "store go up to this one")
                                     .arg(dropped->first)
                                     .arg(dropped->second);
        return;
    }
    // Clips and sets are claimed in one change, so their marks move to the store together.
    StoreChange change(*connection, m_settings);
    for (const char* table : {"clips", "clipsets"}) {
        const QByteArray sql = QByteArray("UPDATE ") + table +
                               " SET sync_store = ?1 WHERE sync_store IS NULL AND " + kMarked;
        StoreStatement claim = connection->prepare(sql.constData());
        if (change.isOpen() && !claim.bind(1, m_syncStore).run())
            change.fail(claim.error());
    }
    if (!change.commit())
        qWarning().noquote() << QStringLiteral("Failed to save the sync state of the clips: ") +
                                    change.error();
}
