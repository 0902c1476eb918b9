// Clip sets of one name made on several machines (each makes its own
// "History" and "Favorites" on an empty account) become one: the merge here,
// and the deletions of merged sets coming back from the server.
#include "store/controller/DuplicateClipSets.h"

#include "store/controller/ClipSetLookup.h"
#include "store/controller/ClipStore.h"
#include "store/controller/StoreChange.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"

#include <QDebug>

// Each test decides only when the ones above it tie, which gives std::sort a consistent order. A
// set with record "B" from 2 May stays before one with record "A" from 3 May, since the date is
// tested before the record name.
bool staysBeforeDuplicate(const ClipSet& a, const ClipSet& b)
{
    if (a.recordName.isEmpty() != b.recordName.isEmpty())
        return !a.recordName.isEmpty();
    if (a.createdDate.isValid() != b.createdDate.isValid())
        return a.createdDate.isValid();
    if (a.createdDate != b.createdDate)
        return a.createdDate < b.createdDate;
    if (a.recordName != b.recordName)
        return a.recordName < b.recordName;
    return a.id() < b.id();
}

// Moves each duplicate's clips to the set that stays and deletes the emptied row, all in one
// transaction, so a failure part-way leaves every set as it was. Each duplicate's name must be a
// key of survivorByName: value() returns a default ClipSet for a missing one, and the clips would
// be moved to that id.
bool ClipStore::mergeDuplicateClipSets(const std::vector<ClipSet>& duplicates,
                                       const QHash<QString, ClipSet>& survivorByName)
{
    StoreConnection* connection = db("syncDataFromAppToServer");
    if (!connection)
        return false;
    StoreChange change(*connection, m_settings);
    QString error = change.error();
    for (const ClipSet& duplicate : duplicates) {
        const ClipSet survivor = survivorByName.value(duplicate.name);
        // The moved clips keep their records, sent again under the
        // survivor's.
        StoreStatement move =
            connection->prepare("UPDATE clips SET clipset_id = ?1, type = ?2, sync_status = 0 "
                                "WHERE clipset_id = ?3");
        if (change.isOpen() &&
            !move.bind(1, survivor.id()).bind(2, survivor.name).bind(3, duplicate.id()).run())
            change.fail(move.error());
        // The emptied row goes now, so that nothing lands in it meanwhile;
        // its record goes from the server with the push.
        if (change.isOpen() && !ClipRows::deleteClipSet(*connection, duplicate.id(), &error))
            change.fail(error);
        // A set without a record has nothing to delete on the server. The name reaches the offline
        // queue only if the commit succeeds.
        if (!duplicate.recordName.isEmpty())
            change.queueOfflineClipSet(duplicate.recordName);
    }
    if (!change.commit()) {
        qWarning() << "error in syncDataFromAppToServerManullay";
        return false;
    }
    // Memory follows only after the commit. The row is gone by now, so m_mergedDuplicates keeps
    // its name for retireDuplicateClipSet to find when the server reports the record deleted.
    for (const ClipSet& duplicate : duplicates) {
        if (!duplicate.recordName.isEmpty())
            m_mergedDuplicates.insert(duplicate.recordName, duplicate.name);
        if (m_historyClipSet && m_historyClipSet->id() == duplicate.id())
            m_historyClipSet.reset();
        if (m_volatileClip && m_volatileClip->clipSetId() == duplicate.id())
            m_volatileClip.reset();
        qInfo().noquote() << QStringLiteral("Clip set \"%1\" (record %2) merged into record %3")
                                 .arg(duplicate.name, duplicate.recordName,
                                      survivorByName.value(duplicate.name).recordName);
    }
    postClipsChanged(true);
    return true;
}

// Makes the set look never sent, so that the next push can merge it or save it as new. Its clips
// only turn unsent; their record names stay. The caller commits.
void ClipStore::detachClipSet(StoreChange& change, qint64 clipSetId)
{
    for (const char* sql :
         {"UPDATE clipsets SET sync_status = 0, record_name = NULL, sync_store = NULL "
          "WHERE id = ?1",
          "UPDATE clips SET sync_status = 0 WHERE clipset_id = ?1"}) {
        StoreStatement detach = change.connection().prepare(sql);
        if (change.isOpen() && !change.failed() && !detach.bind(1, clipSetId).run())
            change.fail(detach.error());
    }
}

// Takes the set's name from its row, else from m_mergedDuplicates, else knownName, then looks for
// another set of that name. If rows 5 and 2 are both "History" and row 5 has the record, row 5 is
// detached and "History" returned; with row 5 alone and no such name arriving, the result is
// empty.
QString ClipStore::retireDuplicateClipSet(const QString& recordName, const QString& knownName,
                                          const QSet<QString>& arrivingNames)
{
    if (recordName.isEmpty())
        return {};
    const std::shared_ptr<const ClipSetLookup> clipSets =
        remoteClipSets(QStringLiteral("Error in deleting clip "));
    if (!clipSets)
        return {};
    const ClipSet* row = clipSets->withRecordName(recordName);
    QString name = row ? row->name : m_mergedDuplicates.value(recordName, knownName);
    if (name.isEmpty())
        return {};
    bool stays = arrivingNames.contains(name);
    // The row's own id is left out, or it would count as its own survivor; without a row, any set
    // of the name counts.
    for (const ClipSet& other : clipSets->all())
        stays = stays || (other.name == name && (!row || other.id() != row->id()));
    if (!stays)
        return {};
    if (row) {
        StoreConnection* connection = db("retireDuplicateClipset");
        if (!connection)
            return {};
        // row stays valid after this reset, since the local clipSets shares ownership of the
        // snapshot it points into.
        m_remoteClipSets.reset();
        StoreChange change(*connection, m_settings);
        detachClipSet(change, row->id());
        if (!change.commit()) {
            qWarning().noquote() << QStringLiteral("Error in deleting clip ") + change.error();
            return {};
        }
        qInfo().noquote() << QStringLiteral("Clip set \"%1\" (record %2) was merged into another "
                                            "set of its name elsewhere; its clips stay")
                                 .arg(name, recordName);
    }
    return name;
}

// Matches on the name of the set the clip is in now, so a clip since moved to a set of another
// name is not kept here.
bool ClipStore::keepClipOfRetiredDuplicate(const QString& recordName,
                                           const QSet<QString>& retiredNames)
{
    if (recordName.isEmpty() || retiredNames.isEmpty())
        return false;
    StoreConnection* connection = db("keepClipOfRetiredDuplicate");
    if (!connection)
        return false;
    // Ids are gathered first and the select is destroyed with its block, so no update runs while
    // the rows are still being read.
    std::vector<qint64> kept;
    {
        StoreStatement select =
            connection->prepare("SELECT c.id, s.name FROM clips c JOIN clipsets s ON s.id = "
                                "c.clipset_id WHERE c.record_name = ?1 ORDER BY c.id");
        select.bind(1, recordName);
        while (select.next())
            if (retiredNames.contains(select.text(1)))
                kept.push_back(select.integer(0));
        if (select.failed() || !select.isValid()) {
            qWarning().noquote() << QStringLiteral("Error in deleting clip ") + select.error();
            return false;
        }
    }
    if (kept.empty())
        return false;
    StoreChange change(*connection, m_settings);
    for (qint64 id : kept) {
        // Only the mark changes: the push selects clips with sync_status 0, so this one is sent
        // again.
        StoreStatement unsent =
            connection->prepare("UPDATE clips SET sync_status = 0 WHERE id = ?1");
        if (change.isOpen() && !change.failed() && !unsent.bind(1, id).run())
            change.fail(unsent.error());
    }
    if (!change.commit()) {
        qWarning().noquote() << QStringLiteral("Error in deleting clip ") + change.error();
        return false;
    }
    qInfo().noquote() << QStringLiteral("Clip record %1 went from the server only with a merged "
                                        "set; the clip stays and goes up again")
                             .arg(recordName);
    return true;
}
