#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/sql/CloudSqlRecordRows.h"
#include "platform/cloud/sql/CloudSqlSession.h"

#include <QString>

#include <atomic>
#include <functional>

// The cloud database's rules, written once for both engines: zones with a
// change sequence each, records with a row version as change tag, assets,
// delete-self references, tombstones of deleted records kept for a
// retention window, and subscriptions. Every call runs in a transaction of
// the session it is given; a call that fails leaves the data as it was. The
// rows of single records are CloudSqlRecordRows' part; the transactions,
// savepoints and results around them are this class's.
class CloudSqlStore {
public:
    struct Options {
        // How long deletions stay known; a change token older than the
        // oldest deletion forgotten gets "change token expired".
        qint64 tombstoneRetentionMs = 30LL * 24 * 3600 * 1000;
        // How often a write also forgets deletions past the window.
        qint64 purgeIntervalMs = 10LL * 60 * 1000;
    };
    // Called inside every write transaction that changed records or zones,
    // so the backend can tell other clients (false fails the write).
    using Announce = std::function<bool(CloudSqlSession&)>;

    CloudSqlStore(Options options, Announce announce, QString location);

    CloudBackend::ZoneFetch fetchZones(CloudSqlSession& session,
                                       const QList<CloudRecordZoneID>& zoneIDs);
    CloudBackend::ZoneModify modifyZones(CloudSqlSession& session,
                                         const QList<CloudRecordZone>& save,
                                         const QList<CloudRecordZoneID>& remove);
    CloudBackend::SubscriptionModify modifySubscriptions(CloudSqlSession& session,
                                                         const QList<CloudSubscription>& save,
                                                         const QStringList& remove);
    CloudBackend::Subscriptions subscriptions(CloudSqlSession& session);
    // The identity of this store: a random name made once, by its first
    // reader, and kept with the data (a store made anew, even in the same
    // place, has another). Empty with the session's failure when it can't
    // be read.
    QString storeIdentifier(CloudSqlSession& session, CloudError* error);
    // One modify-records request.
    struct RecordRequest {
        QList<CloudRecord> save;
        QList<CloudRecordID> remove;
        bool atomic = false;
    };

    // Several requests in one write transaction, each with the result it
    // would have on its own (in the order given), unless the transaction as
    // a whole fails: then each fails with that error and nothing is written.
    QList<CloudBackend::RecordModify> modifyRecordBatch(CloudSqlSession& session,
                                                        const QList<RecordRequest>& requests);
    CloudBackend::ZoneChanges fetchZoneChanges(CloudSqlSession& session,
                                               const CloudRecordZoneID& zoneID,
                                               const CloudServerChangeToken& since);

private:
    bool purgeIfDue(CloudSqlSession& session, qint64 nowMs);

    Options m_options;
    Announce m_announce;
    QString m_location;
    CloudSqlRecordRows m_rows;
    std::atomic<qint64> m_lastPurgeMs{0};
};
