#pragma once

#include "store/controller/RemoteRecords.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>

class StoreSync;

// The store as the sync object sees it: the sync condition, the rows' sync
// marks, the server's answers, the records of other machines and the push
// of what was not sent yet. GUI thread only; each call is one transaction
// (see ClipStore).
class SyncRecordStore {
public:
    virtual ~SyncRecordStore() = default;

    // --- The sync condition ----------------------------------------------------
    // The sync object changes go to (null: none).
    virtual std::shared_ptr<StoreSync> syncCoordinator() const = 0;
    virtual void setSyncCoordinator(std::shared_ptr<StoreSync> coordinator) = 0;
    virtual bool isNetworkReachable() const = 0;
    virtual void setNetworkReachable(bool reachable) = 0;
    // A sync object with a cache, and the network reachable.
    virtual bool syncConditionHolds() const = 0;

    // --- The sync store of the rows' marks (GUI thread) -----------------------
    // A row's sync mark (synced, its record's name) belongs to one sync
    // store. Sync names the store it works with before anything else (its
    // identity, stable for the life of that store): marks of another store
    // are dropped, so those rows count as never synced here and go up with
    // the next push, and from then on every mark written is this store's.
    // An empty identity drops nothing (marks then belong to no store).
    virtual void useSyncStore(const QString& store) = 0;
    virtual QString syncStore() const = 0;
    // After every record of the store was read (a whole, error-free fetch):
    // marks written before stores were told apart are this store's when
    // one of them names a record it holds; otherwise they are another
    // store's and are dropped.
    virtual void claimUnownedSyncMarks(const QSet<QString>& clipSetRecordNames,
                                       const QSet<QString>& clipRecordNames) = 0;

    // --- Answers of the sync object (GUI thread) -----------------------------
    virtual void setClipSyncState(qint64 clipId, bool synced, const QString& recordName) = 0;
    // Before a row without a record name first goes up: it keeps this name
    // (this store's, not synced yet) from now on, answered or not.
    virtual void reserveClipRecordName(qint64 clipId, const QString& recordName) = 0;
    virtual void setClipSetSyncState(qint64 clipSetId, bool synced, const QString& recordName) = 0;
    // Deletes a row once the server has deleted its record.
    virtual void removeSyncedClip(qint64 clipId) = 0;
    virtual void removeSyncedClipSet(qint64 clipSetId) = 0;

    // --- Records of other machines (GUI thread) ------------------------------
    // Records applied one after another in one go (one turn of the GUI
    // thread) while a batch lives: their clip sets are read once for the
    // batch (again only after one of its records changed a set), not once
    // per record. Nothing else may change a set while a batch lives.
    class RemoteBatch {
    public:
        explicit RemoteBatch(SyncRecordStore& store) : m_store(store)
        {
            m_store.beginRemoteBatch();
        }
        ~RemoteBatch() { m_store.endRemoteBatch(); }
        RemoteBatch(const RemoteBatch&) = delete;
        RemoteBatch& operator=(const RemoteBatch&) = delete;

    private:
        SyncRecordStore& m_store;
    };

    // Matched by record name, else by creation date; an unsent local edit
    // newer than the record is kept. A matched set without a record name
    // takes the record's.
    virtual void addOrUpdateClipSet(const RemoteClipSet& record) = 0;
    // Filed under the set whose record name is parentRecordName; matched by
    // record name, else by hash within that set. False, changing nothing,
    // when that set isn't in the store (or the store can't be read): the
    // record waits for a later fetch. The system-clip mark stays this
    // machine's: a new row is never marked, a matched row keeps its mark.
    virtual bool addOrUpdateClip(const RemoteClip& record, const QString& parentRecordName) = 0;
    // A record deleted on the server: the row of that record name, else
    // (for a row never given one) the first of that creation date. A deleted
    // set takes its clips.
    virtual void deleteClipSetWithCreatedDate(const QDateTime& createdDate,
                                              const QString& recordName) = 0;
    virtual void deleteClipWithCreatedDate(const QDateTime& createdDate,
                                           const QString& recordName) = 0;
    // After a complete, error-free fetch of every record on the server:
    // removes the rows synchronised with this store whose record is not
    // among these names (deleted elsewhere while this machine was away).
    // Rows synchronised with another store are never removed here.
    virtual void removeSyncedRowsWithout(const QSet<QString>& clipSetRecordNames,
                                         const QSet<QString>& clipRecordNames) = 0;
    // A set record deleted on the server while another set of its name
    // stays (here, or among the arriving sets' names): a duplicate that a
    // merge retired. Its clips are not deleted with it: its row, when still
    // here, loses the record and stays, its clips unsent, for the next push
    // to merge into the set that stays. The set's name (knownName when the
    // store has no such row or retired set); empty, having done nothing,
    // when the deletion is an ordinary one.
    virtual QString retireDuplicateClipSet(const QString& recordName, const QString& knownName,
                                           const QSet<QString>& arrivingNames) = 0;
    // A clip record deleted on the server along with retired duplicate sets
    // of these names: a row of that record in a set of one of those names
    // went only with its set. The row stays and goes up again, under the
    // set it is in now. True when a row was kept.
    virtual bool keepClipOfRetiredDuplicate(const QString& recordName,
                                            const QSet<QString>& retiredNames) = 0;
    // Hands every unsent clip set and clip, and the queued deletions, to
    // the sync object; same-name clip sets are merged into the one every
    // machine keeps (staysBeforeDuplicate).
    virtual void syncDataFromAppToServer() = 0;

protected:
    // A RemoteBatch begins and ends.
    virtual void beginRemoteBatch() = 0;
    virtual void endRemoteBatch() = 0;
};
